// The module's life: the start routine that runs when the host first calls it, the module-wide state
// it creates, and the clean-up that runs when the host unloads it.
#pragma once

#include "libraries/feature_library.h"
#include "precise/library.h"

// Module-wide state, alive from the start routine to the clean-up.
struct ModuleState {
  FeatureLibraries libraries;  // created empty, filled once at start
  // The precise engine's library, read at start after the six; when it cannot be used (missing,
  // too large, without a usable line) only the precise walk is unavailable, and says why.
  precise::PreciseLibrary preciseLibrary;
  precise::PreciseLoad preciseLoad = precise::PreciseLoad::kMissing;
};

// The module's state; only valid between StartModule and CleanUpModule.
ModuleState& Module();

// Creates the module-wide state, arranges the clean-up and loads the feature libraries, once per
// load: at the host's first call into the module. A missing library shows its message and ends
// the process, one too large says so and stays empty; a precise library that cannot be used only
// leaves the precise walk unavailable, silently until it is chosen.
void StartModule();

// Releases everything the module keeps. Does nothing unless the start routine arranged it, so it
// is safe at any point of a start that did not finish.
void CleanUpModule();
