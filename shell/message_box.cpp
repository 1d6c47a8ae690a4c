/*
 * Converts code page 936 texts to UTF-16 and shows them in a wide-character message box with no
 * owner.
 */
#include "shell/message_box.h"

#include <windows.h>

#include "platform/platform.h"

const char* const kDefaultBoxTitle = "\xD0\xC5\xCF\xA2\xA3\xBA";  // 信息：

int ShowMessageBox(const Text& text, unsigned style, const Text& title) {
  // Any style without the system-modal bit gains the task-modal bit, so a style of 0 becomes
  // 0x2000 while 0x1000 stays unchanged.
  if ((style & kBoxSystemModal) == 0) style |= kBoxTaskModal;
  const std::u16string wideText = platform::Cp936ToUtf16(text);
  const std::u16string wideTitle = platform::Cp936ToUtf16(title.empty() ? Text(kDefaultBoxTitle) : title);
  return MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(wideText.c_str()),
                     reinterpret_cast<const wchar_t*>(wideTitle.c_str()), style);
}
