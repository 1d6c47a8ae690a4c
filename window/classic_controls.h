// The host has no visual-styles manifest, so on Windows its controls, and the output window's
// components inside it, are drawn the classic way. Where the system would draw a control with
// visual styles all the same (Wine draws scroll-bar controls with them, for one), this turns them
// off for it.
#pragma once

#include <windows.h>

// Draws the control without visual styles from now on. Nothing where the process has no visual
// styles loaded; the module imports nothing new for it.
void DrawClassic(HWND control);
