// push, pop, pushad, popad and every other mnemonic that begins with p.
#include "engine/annotate.h"
#include "engine/annotators.h"

namespace {

// 尚未匹配到该指令特征-大概句意就是把某个值压入堆栈中，这个值的来源需要自己分析
const char* const kPushFallback =
    "\xC9\xD0\xCE\xB4\xC6\xA5\xC5\xE4\xB5\xBD\xB8\xC3\xD6\xB8\xC1\xEE\xCC\xD8\xD5\xF7-\xB4\xF3\xB8\xC5\xBE\xE4\xD2\xE2\xBE\xCD\xCA\xC7\xB0\xD1\xC4\xB3\xB8\xF6\xD6\xB5\xD1\xB9\xC8\xEB\xB6\xD1\xD5\xBB\xD6\xD0\xA3\xAC\xD5\xE2\xB8\xF6\xD6\xB5\xB5\xC4\xC0\xB4\xD4\xB4\xD0\xE8\xD2\xAA\xD7\xD4\xBC\xBA\xB7\xD6\xCE\xF6";

const char* const kRegisterTests[] = {"push esi", "push edi", "push ebp", "push esp",
                                      "push ebx", "push edx", "push ecx", "push eax"};

const char* const k5x = "xxxxx";
const char* const k10x = "xxxxxxxxxx";
const char* const k14x = "xxxxxxxxxxxxxx";
const char* const k20x = "xxxxxxxxxxxxxxxxxxxx";

// The memory forms of one segment.
struct SegmentPatterns {
  const char* test;
  const char* absolute;
  const char* plus;
  const char* minus;
};

const SegmentPatterns kSegments[] = {
    {"ptr ss:", "push dword ptr ss:[0xxxxxxxxxxxxxxx]", "push dword ptr ss:[exx+0xxxxxxxx]",
     "push dword ptr ss:[exx-0xxxxxxxx]"},
    {"ptr ds:", "push dword ptr ds:[0xxxxxxxxxxxxxxx]", "push dword ptr ds:[exx+0xxxxxxxx]",
     "push dword ptr ds:[exx-0xxxxxxxx]"},
    {"ptr fs:", "push dword ptr fs:[0xxxxxxxxxxxxxxx]", "push dword ptr fs:[exx+0xxxxxxxx]",
     "push dword ptr fs:[exx-0xxxxxxxx]"},
};
const char* const kFsZeroPattern = "push dword ptr fs:[0]";

bool Contains(const Text& text, const Text& what) { return FindText(text, what, 1, false) != -1; }

bool StartsWith(const Text& text, const Text& prefix) {
  return CompareText(MidText(text, 1, static_cast<int>(prefix.size())), prefix) == 0;
}

// Every push replacement: the first occurrence, ASCII case ignored.
Text Fill(const Text& templ, const Text& placeholder, const Text& value) {
  return ReplaceText(templ, placeholder, value, 1, 1, false);
}

Text AnnotateMemoryForm(const Text& w, const FeatureLibrary& library) {
  const SegmentPatterns* segment = nullptr;
  for (const SegmentPatterns& s : kSegments) {
    if (Contains(w, s.test)) {
      segment = &s;
      break;
    }
  }
  if (segment == nullptr) return kPushFallback;
  const Text bracket = TextBetween(w, "[", "]", 1, true);
  const Text digits = TextAfterLast(bracket, "0x", 0, true);
  if (!Contains(w, "e")) {
    if (segment == &kSegments[2] && CompareText(bracket, "0") == 0) return TemplateFor(library, kFsZeroPattern);
    return Fill(TemplateFor(library, segment->absolute), k20x, digits);
  }
  const char* pattern = Contains(w, "-") ? segment->minus : segment->plus;
  return Fill(Fill(TemplateFor(library, pattern), k5x, LeftText(bracket, 3)), k10x, digits);
}

}  // namespace

Text AnnotatePush(Text& instruction, const FeatureLibrary& library) {
  instruction = ToLowerAscii(instruction);
  const Text& w = instruction;
  if (!StartsWith(w, "p")) return kPushFallback;
  if (StartsWith(w, "pop")) {
    if (StartsWith(w, "popad")) return TemplateFor(library, "popad");
    if (Contains(w, "e")) return Fill(TemplateFor(library, "pop exx"), "xxx", RightText(w, 3));
    return kPushFallback;
  }
  if (StartsWith(w, "pushad")) return TemplateFor(library, "pushad");
  for (const char* registerTest : kRegisterTests) {
    if (Contains(w, registerTest)) return Fill(TemplateFor(library, "push exx"), "xxx", RightText(w, 3));
  }
  if (Contains(w, "0x") && !Contains(w, "]")) {
    return Fill(TemplateFor(library, "push 0x"), k14x, TextAfterLast(w, "0x", 0, false));
  }
  if (Contains(w, ".") && !Contains(w, "]")) {
    // "push 带程序名称": a module-qualified name
    return Fill(TemplateFor(library, "push \xB4\xF8\xB3\xCC\xD0\xF2\xC3\xFB\xB3\xC6"), k14x, TextAfterLast(w, ".", 0, false));
  }
  return AnnotateMemoryForm(w, library);
}
