// The --precise variants of annotate and walk: the precise engine and its library.
#pragma once

#include <string>
#include <vector>

#include "precise/library.h"
#include "tools/quillet/command.h"
#include "tools/quillet/inputs.h"

// Loads the precise library from --libraries or the ASM folder beside the executable. When it is
// missing, prints the engine's message on standard error (ending with a line feed): false.
bool LoadPreciseLibraryFor(const ListingOptions& options, precise::PreciseLibrary& library, Console& console);

// quillet annotate --precise: every function of the listing commented with its own context.
int RunPreciseAnnotate(const ListingOptions& options, Console& console);

// quillet walk --precise: the walk's instructions from the start line, commented together.
int RunPreciseWalk(const ListingOptions& options, bool startGiven, uint32_t startAddress, Console& console);

// quillet check --precise: the precise library against the engine's forms.
int RunPreciseCheck(const ListingOptions& options, Console& console);
