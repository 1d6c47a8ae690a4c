// The CPU disassembler pane: a real window that holds the keyboard focus. A Down key moves its
// selection to the next line of the listing (it stays on the last line); other keys are recorded.
#pragma once

#include <windows.h>

// Creates the pane and a window elsewhere that takes the focus instead with --no-focus.
void CreateHostWindows();
HWND CpuPaneWindow();

// Gives the keyboard focus back to the pane, or to the window elsewhere with --no-focus.
void RestoreFocus();

// Calls `observer` each time the pane has handled a Down key, in the order the observers were
// added: the one way for options to act at a Down key.
void AddDownKeyObserver(void (*observer)());

// Records the Down keys counted since the last call as "keys down=N" (nothing when none).
void FlushKeys();

// Notes the thread's top-level windows before the module loads; after it is unloaded, counts the
// windows that have appeared since (the system's input method window aside).
void NoteWindowsBeforeLoad();
int CountWindowsLeft();
