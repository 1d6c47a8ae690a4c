#include "precise/form.h"

#include <array>

#include "precise/text_helpers.h"

namespace precise {

const char* const kSlotNames[kSlotCount] = {
    "\xC4\xBF\xB1\xEA",                  // 目标
    "\xD4\xB4",                          // 源
    "\xD4\xB4" "2",                      // 源2
    "\xD6\xB5",                          // 值
    "\xB8\xF6\xCA\xFD",                  // 个数
    "\xD7\xD6\xBD\xDA\xCA\xFD",          // 字节数
    "\xB2\xCE\xCA\xFD\xD0\xF2\xBA\xC5",  // 参数序号
    "\xB1\xBB\xB5\xF7\xBA\xAF\xCA\xFD",  // 被调函数
    "\xCC\xF8\xD7\xAA\xC4\xBF\xB1\xEA",  // 跳转目标
    "\xCC\xF5\xBC\xFE",                  // 条件
    "\xBA\xAF\xCA\xFD",                  // 函数
    "\xC4\xA3\xBF\xE9",                  // 模块
    "\xD6\xFA\xBC\xC7\xB7\xFB",          // 助记符
    "\xB4\xF3\xD0\xA1",                  // 大小
    "\xCB\xF7\xD2\xFD",                  // 索引
    "\xB1\xED",                          // 表
    "\xB5\xD8\xD6\xB7",                  // 地址
    "\xD7\xF3",                          // 左
    "\xD3\xD2",                          // 右
    "\xB1\xED\xB4\xEF\xCA\xBD",          // 表达式
    "\xCB\xB5\xC3\xF7",                  // 说明
    "\xCE\xBB\xCA\xFD",                  // 位数
    "\xB1\xB6\xCA\xFD",                  // 倍数
    "\xD4\xCB\xCB\xE3",                  // 运算
    "\xC0\xE0\xD0\xCD",                  // 类型
    "\xC0\xE0\xD0\xCD" "2",              // 类型2
    "\xBC\xC4\xB4\xE6\xC6\xF7",          // 寄存器
    "\xC0\xDB\xBC\xD3\xC6\xF7",          // 累加器
    "\xB2\xCE\xCA\xFD\xC3\xFB",          // 参数名
    "\xBA\xAC\xD2\xE5",                  // 含义
};

int SlotByName(std::string_view name) {
  // The names as views, measured once: templates are filled for every instruction.
  static const std::array<std::string_view, kSlotCount> kNames = [] {
    std::array<std::string_view, kSlotCount> names;
    for (int slot = 0; slot < kSlotCount; ++slot) names[slot] = kSlotNames[slot];
    return names;
  }();
  if (name.size() < 2) return -1;  // every name is at least one double-byte character
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const std::string_view candidate = kNames[slot];
    // The first two bytes tell nearly all names apart before a full compare.
    if (candidate.size() == name.size() && candidate[0] == name[0] && candidate[1] == name[1] && candidate == name) {
      return slot;
    }
  }
  return -1;
}

std::vector<std::string> PlaceholdersOf(std::string_view templ, bool* unclosed) {
  std::vector<std::string> names;
  if (unclosed) *unclosed = false;
  for (size_t i = 0; i < templ.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(templ[i]))) {
      ++i;
      continue;
    }
    if (templ[i] != '{') continue;
    size_t close = i + 1;
    while (close < templ.size() && templ[close] != '}') {
      close += IsLeadByte(static_cast<unsigned char>(templ[close])) ? 2 : 1;
    }
    if (close >= templ.size()) {
      if (unclosed) *unclosed = true;
      break;
    }
    names.emplace_back(templ.substr(i + 1, close - i - 1));
    i = close;
  }
  return names;
}

}  // namespace precise
