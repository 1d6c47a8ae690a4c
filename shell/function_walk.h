// The function-body walk from the CPU pane's selection, into the host or into the output window.
#pragma once

// Comments go into the host's comment column; they are merged into the host's names when the
// walk ends, so that they show at once.
void AnnotateFunctionInHost();

// Lines go into the output window's edit box, in the format its radio buttons choose.
void AnnotateFunctionInWindow();
