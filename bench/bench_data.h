// Inputs shared by the micro-benchmarks: the shipped feature libraries and a few texts.
#pragma once

#include <string>
#include <vector>

#include "libraries/feature_library.h"
#include "precise/library.h"
#include "text/text.h"

// The six libraries, loaded once: from the folder given to UseLibraryFolder, else from the ASM
// folder beside the benchmark executable. A missing file ends the benchmark run with a message.
void UseLibraryFolder(const Text& folder);
const FeatureLibraries& ShippedLibraries();
// The precise engine's library, from the same folder.
const precise::PreciseLibrary& ShippedPreciseLibrary();

// A text of about `bytes` bytes that mixes ASCII instruction texts and Chinese comment text
// (code page 936), the way a long library line or a full output line looks.
Text LongMixedText(size_t bytes);
