// The output window's edit box shows its two scroll bars as scroll-bar controls of the module's
// own, children of the box, in place of the bars that an edit box draws in its frame. Under Wine a
// window's own bars are drawn with the visual style of the whole process whatever the window asks
// (several milliseconds a draw), and the box redraws them at every insertion; a scroll-bar control
// is drawn the way it is told, so these are drawn classic, as on Windows in a host without visual
// styles, and cheaply. They lie where the box's own bars lay, look and work as those did, and each
// is redrawn only when one of its values changes.
#pragma once

#include <windows.h>

#include <string>

// Gives `edit` (multi-line, without WS_HSCROLL and WS_VSCROLL, with WS_CLIPCHILDREN) its two bars
// and the square between them, keeps its text out from under them, and from then on keeps them in
// step with the box: after the user's keys, mouse and edits, after a new text, size or font.
// The controls belong to `instance`. Nothing while another box has them; they go with the box.
void AttachEditScrollBars(HWND edit, HINSTANCE instance);

// Around an insertion of the module's own at character `start` of the box: between the two the
// bars are left alone; at the end the inserted lines are measured and each bar is set once.
void BeginOwnInsertion();
void EndOwnInsertion(HWND edit, DWORD start, const std::u16string& text);
