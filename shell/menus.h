// The plug-in's three menus and the test that decides whether a pane gets its menu.
#pragma once

#include <cstddef>

// Answers _ODBG_Pluginmenu: copies the origin's menu text with its zero byte into `buffer` and
// returns 1, or returns 0 and leaves the buffer alone. The main menu is always offered; a pane's
// menu only when `descriptor` points to a readable pane descriptor with a non-empty selection.
int OfferMenu(int origin, char* buffer, const void* descriptor);

extern const char* const kPluginName;  // "Skrivla-个人版"
