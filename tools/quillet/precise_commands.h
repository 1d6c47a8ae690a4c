// The --precise variants of annotate and walk: the precise engine and its library.
#pragma once

#include <string>
#include <vector>

#include "precise/library.h"
#include "tools/quillet/command.h"
#include "tools/quillet/inputs.h"

// Loads the precise library from --libraries or the ASM folder beside the executable. When the
// engine cannot use it (missing, too large, without a usable line, or a catalogue too large beside
// it), prints the engine's message on standard error (ending with a line feed): false.
// `unusableToo`: a library read without a usable line is returned as well.
bool LoadPreciseLibraryFor(const ListingOptions& options, precise::PreciseLibrary& library, Console& console,
                           bool unusableToo = false);

// quillet annotate --precise: every function of the listing commented with its own context.
int RunPreciseAnnotate(const ListingOptions& options, Console& console);

// quillet walk --precise: the walk's instructions from the start line, commented together.
int RunPreciseWalk(const ListingOptions& options, bool startGiven, uint32_t startAddress, Console& console);

// quillet check --precise: the precise library against the engine's forms.
int RunPreciseCheck(const ListingOptions& options, Console& console);
