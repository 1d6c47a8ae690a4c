#include "shell/menus.h"

#include <windows.h>

#include <cstring>

#include "host/records.h"

const char* const kPluginName = "Skrivla-\xB8\xF6\xC8\xCB\xB0\xE6";  // Skrivla-个人版

namespace {

struct Menu {
  int origin;
  bool needsSelection;
  const char* text;
};

const Menu kMenus[] = {
    // 1 单步中断法自动注释开启|2 单步中断法自动注释关闭|3 函数体内自动注释|4 函数体内精确注释
    {host::PM_MAIN, false,
     "1 \xB5\xA5\xB2\xBD\xD6\xD0\xB6\xCF\xB7\xA8\xD7\xD4\xB6\xAF\xD7\xA2\xCA\xCD\xBF\xAA\xC6\xF4"
     "|2 \xB5\xA5\xB2\xBD\xD6\xD0\xB6\xCF\xB7\xA8\xD7\xD4\xB6\xAF\xD7\xA2\xCA\xCD\xB9\xD8\xB1\xD5"
     "|3 \xBA\xAF\xCA\xFD\xCC\xE5\xC4\xDA\xD7\xD4\xB6\xAF\xD7\xA2\xCA\xCD"
     "|4 \xBA\xAF\xCA\xFD\xCC\xE5\xC4\xDA\xBE\xAB\xC8\xB7\xD7\xA2\xCA\xCD"},
    // 1 &E Skrivla-个人版{1 &A 单步中断法自动注释开启|2 &B 单步中断法自动注释关闭|3 &C 函数体内自动注释
    //                   |4 &D 函数体内精确注释}
    {host::PM_DISASM, true,
     "1 &E Skrivla-\xB8\xF6\xC8\xCB\xB0\xE6"
     "{1 &A \xB5\xA5\xB2\xBD\xD6\xD0\xB6\xCF\xB7\xA8\xD7\xD4\xB6\xAF\xD7\xA2\xCA\xCD\xBF\xAA\xC6\xF4"
     "|2 &B \xB5\xA5\xB2\xBD\xD6\xD0\xB6\xCF\xB7\xA8\xD7\xD4\xB6\xAF\xD7\xA2\xCA\xCD\xB9\xD8\xB1\xD5"
     "|3 &C \xBA\xAF\xCA\xFD\xCC\xE5\xC4\xDA\xD7\xD4\xB6\xAF\xD7\xA2\xCA\xCD"
     "|4 &D \xBA\xAF\xCA\xFD\xCC\xE5\xC4\xDA\xBE\xAB\xC8\xB7\xD7\xA2\xCA\xCD}"},
    // 2 &E Skrivla-个人版{1 &A 取出HEX明码文本|2 &B 取出HEX十六进制文本|3 &C 取出HEX窗口选中的地址}
    {host::PM_CPUDUMP, true,
     "2 &E Skrivla-\xB8\xF6\xC8\xCB\xB0\xE6"
     "{1 &A \xC8\xA1\xB3\xF6HEX\xC3\xF7\xC2\xEB\xCE\xC4\xB1\xBE"
     "|2 &B \xC8\xA1\xB3\xF6HEX\xCA\xAE\xC1\xF9\xBD\xF8\xD6\xC6\xCE\xC4\xB1\xBE"
     "|3 &C \xC8\xA1\xB3\xF6HEX\xB4\xB0\xBF\xDA\xD1\xA1\xD6\xD0\xB5\xC4\xB5\xD8\xD6\xB7}"},
};

// Whether the pane behind `descriptor` shows memory and has at least one byte selected. The
// descriptor is tested for read access, then copied whole before any field is read.
bool HasSelection(const void* descriptor) {
  if (descriptor == nullptr || IsBadReadPtr(descriptor, host::kDumpDescriptorSize)) return false;
  host::DumpDescriptor copy;
  std::memcpy(copy.bytes, descriptor, sizeof copy.bytes);
  return host::PaneSize(copy) != 0 && host::PaneSel1(copy) > host::PaneSel0(copy);
}

}  // namespace

int OfferMenu(int origin, char* buffer, const void* descriptor) {
  for (const Menu& menu : kMenus) {
    if (menu.origin != origin) continue;
    if (menu.needsSelection && !HasSelection(descriptor)) return 0;
    std::memcpy(buffer, menu.text, std::strlen(menu.text) + 1);
    return 1;
  }
  return 0;
}
