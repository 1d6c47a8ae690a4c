// The window part's share of the module's start-up and clean-up.
#pragma once

// At start: creates the module-wide auto-fit object, empty.
void StartWindowPart();

// At unload: destroys the output window while the module's code is still there to handle its
// last messages, then the auto-fit object.
void CleanUpWindowPart();
