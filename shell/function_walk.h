// The function-body walk from the CPU pane's selection, into the host or into the output window.
#pragma once

// Comments go into the host's comment column; they are merged into the host's names when the
// walk ends, so that they show at once.
void AnnotateFunctionInHost();

// Lines go into the output window's edit box, in the format its radio buttons choose.
void AnnotateFunctionInWindow();

// The same walks with the precise engine (the precise library must be loaded): the pane is walked
// first, then every comment goes in at once, merged once into the host or appended to the window
// in one insertion, in the format its radio buttons choose when the walk has read the function.
void AnnotateFunctionPreciselyInHost();
void AnnotateFunctionPreciselyInWindow();
