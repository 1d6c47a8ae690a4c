/*
 * Creates the auto-fit object at start; unload destroys the output window first.
 */
#include "window/window_lifetime.h"

#include "window/auto_fit.h"
#include "window/output_window.h"

void StartWindowPart() { CreateWindowAutoFit(); }

void CleanUpWindowPart() {
  DestroyOutputWindowAtUnload();
  DestroyWindowAutoFit();
}
