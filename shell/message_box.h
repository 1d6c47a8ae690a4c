// The module's message boxes: no owner window, task-modal unless the style asks to be
// system-modal, and titled "信息：" when they have no title of their own.
#pragma once

#include "text/text.h"

constexpr unsigned kBoxTaskModal = 0x2000;
constexpr unsigned kBoxSystemModal = 0x1000;

// Shows `text` (code page 936) with the MessageBox style value `style`; an empty title stands for
// the default one. Returns the id of the button that closed the box.
int ShowMessageBox(const Text& text, unsigned style = 0, const Text& title = Text());

extern const char* const kDefaultBoxTitle;  // "信息："
