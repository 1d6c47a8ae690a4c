// push, pop, pushad, popad and every other mnemonic that begins with p.
#include "engine/annotate.h"
#include "engine/annotators.h"
#include "engine/library_keys.h"
#include "engine/matching.h"

namespace {

// 尚未匹配到该指令特征-大概句意就是把某个值压入堆栈中，这个值的来源需要自己分析
const char* const kPushFallback =
    "\xC9\xD0\xCE\xB4\xC6\xA5\xC5\xE4\xB5\xBD\xB8\xC3\xD6\xB8\xC1\xEE\xCC\xD8\xD5\xF7-\xB4\xF3\xB8\xC5\xBE\xE4\xD2\xE2\xBE\xCD\xCA\xC7\xB0\xD1\xC4\xB3\xB8\xF6\xD6\xB5\xD1\xB9\xC8\xEB\xB6\xD1\xD5\xBB\xD6\xD0\xA3\xAC\xD5\xE2\xB8\xF6\xD6\xB5\xB5\xC4\xC0\xB4\xD4\xB4\xD0\xE8\xD2\xAA\xD7\xD4\xBC\xBA\xB7\xD6\xCE\xF6";

// Matched anywhere in the lower-cased text; a hit fills the register key with the text's last
// three bytes, so "push ebp" gives "ebp".
const char* const kRegisterTests[] = {"push esi", "push edi", "push ebp", "push esp",
                                      "push ebx", "push edx", "push ecx", "push eax"};

// The segment tests of the memory forms, in the order they are tried.
struct SegmentTest {
  const char* test;
  Segment segment;
};
// The first test the text contains decides the segment, so a text naming both ss: and ds: counts
// as ss.
const SegmentTest kSegmentTests[] = {{"ptr ss:", kSs}, {"ptr ds:", kDs}, {"ptr fs:", kFs}};

// Case-sensitive matching is enough here because AnnotatePush lower-cases the text before any
// test.
bool Contains(TextView text, TextView what) { return ::Contains(text, what, Case::kMatch); }

Text Fill(const FeatureLibrary& library, int key, std::initializer_list<TextView> values) {
  return FillTemplate(library, kPushKeys[key], values);
}

Text AnnotateMemoryForm(TextView w, const FeatureLibrary& library) {
  const SegmentTest* found = nullptr;
  for (const SegmentTest& s : kSegmentTests) {
    if (Contains(w, s.test)) {
      found = &s;
      break;
    }
  }
  if (found == nullptr) return kPushFallback;
  // For "push dword ptr ss:[ebp-0x8]" the bracket is "ebp-0x8" and the digits are "8".
  const TextView bracket = BetweenView(w, "[", "]", 1, Case::kIgnore);
  const TextView digits = AfterLastView(bracket, "0x", 0, Case::kIgnore);
  // With no "e" anywhere, the address holds no register and is taken as absolute; fs:[0] has a key
  // of its own with nothing to fill.
  if (!Contains(w, "e")) {
    if (found->segment == kFs && SameText(bracket, "0")) return Fill(library, kPushFsZero, {});
    return Fill(library, PushMemoryKey(kPushAbsolute, found->segment), {digits});
  }
  // The example above contains "-", so it fills the ss minus key with "ebp" and "8", that is
  // PushMemoryKey(kPushMinus, kSs).
  const PushMemoryForm form = Contains(w, "-") ? kPushMinus : kPushPlus;
  return Fill(library, PushMemoryKey(form, found->segment), {LeftView(bracket, 3), digits});
}

}  // namespace

Text AnnotatePush(Text& instruction, const FeatureLibrary& library) {
  // The caller's text is lower-cased in place, and every later test and cut reads that lower-cased
  // text.
  LowerAsciiInPlace(instruction);
  const Text& w = instruction;
  if (!StartsWith(w, "p")) return kPushFallback;
  if (StartsWith(w, "pop")) {
    if (StartsWith(w, "popad")) return Fill(library, kPopad, {});
    if (Contains(w, "e")) return Fill(library, kPopRegister, {RightView(w, 3)});
    return kPushFallback;
  }
  if (StartsWith(w, "pushad")) return Fill(library, kPushad, {});
  for (const char* registerTest : kRegisterTests) {
    if (Contains(w, registerTest)) return Fill(library, kPushRegister, {RightView(w, 3)});
  }
  // Texts with "]" skip the immediate and name keys and reach the memory forms; "push 0x401000"
  // fills "401000".
  if (Contains(w, "0x") && !Contains(w, "]")) return Fill(library, kPushImmediate, {AfterLastView(w, "0x", 0, Case::kMatch)});
  // a module-qualified name
  if (Contains(w, ".") && !Contains(w, "]")) return Fill(library, kPushName, {AfterLastView(w, ".", 0, Case::kMatch)});
  return AnnotateMemoryForm(w, library);
}
