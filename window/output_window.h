// The module's own output window: a multi-line edit box that receives the walk's lines, two radio
// buttons that choose the line format and three buttons (clear, font one point smaller, one point
// larger). Every text here is code page 936. All of it runs on the host's user-interface thread.
#pragma once

#include <string>
#include <vector>

// True while the window exists (created and not yet closed).
bool OutputWindowExists();

// Creates the window with its starting layout (not modal, no owner, no parent), centred on the
// screen, and shows it. Does nothing while the window exists.
void OpenOutputWindow();

// Replaces the whole content of the edit box. Nothing when the window does not exist.
void SetOutputText(const std::string& text);

// Adds the text at the end of the edit box, whatever the user has selected, scrolls the end into
// view; the edit box's undo cannot take it back. Nothing when the window does not exist.
void AppendOutputText(const std::string& text);

// Adds the lines, each ending in its own line break, at the end of the edit box in one insertion,
// as AppendOutputText adds one text: for a writer that has all its lines at once, the box lays
// out and redraws once instead of once a line. Nothing when there are no lines or no window.
void AppendOutputLines(const std::vector<std::string>& lines);

// True when the full format (address, instruction and comment) is selected; false otherwise,
// also when the window does not exist.
bool FullFormatSelected();

// At unload: destroys the window when it exists and forgets its window class, so that no message
// can reach the module's procedures after its code is gone.
void DestroyOutputWindowAtUnload();
