// The six feature libraries the build places beside the fuzzers, loaded once.
#pragma once

#include "libraries/feature_library.h"

// The ASM folder beside the running executable (code page 936, no trailing separator).
Text ShippedLibraryFolder();

// The shipped libraries; aborts when one is missing, so a fuzzer never runs on nothing.
const FeatureLibraries& ShippedLibraries();
