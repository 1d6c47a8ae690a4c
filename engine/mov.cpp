// mov and every other mnemonic that begins with "mov" (movzx, movsx, movs ...).
#include "engine/annotators.h"
#include "engine/library_keys.h"
#include "engine/matching.h"

namespace {

// 尚未匹配到该指令特征-大概句意就是赋值操作，赋值给谁，赋值数据来源，这个值的来源需要自己分析
const char* const kMovNoMatch =
    "\xC9\xD0\xCE\xB4\xC6\xA5\xC5\xE4\xB5\xBD\xB8\xC3\xD6\xB8\xC1\xEE\xCC\xD8\xD5\xF7-\xB4\xF3\xB8\xC5\xBE\xE4\xD2\xE2\xBE\xCD\xCA\xC7\xB8\xB3\xD6\xB5\xB2\xD9\xD7\xF7\xA3\xAC\xB8\xB3\xD6\xB5\xB8\xF8\xCB\xAD\xA3\xAC\xB8\xB3\xD6\xB5\xCA\xFD\xBE\xDD\xC0\xB4\xD4\xB4\xA3\xAC\xD5\xE2\xB8\xF6\xD6\xB5\xB5\xC4\xC0\xB4\xD4\xB4\xD0\xE8\xD2\xAA\xD7\xD4\xBC\xBA\xB7\xD6\xCE\xF6";

// The segment tests, in the order they decide: the first that the text contains wins. Each test is
// "dword ptr" and what follows it.
const char* const kDwordPtr = "dword ptr";
struct SegmentTest {
  const char* afterDwordPtr;
  Segment segment;
};
const SegmentTest kSegmentTests[] = {{" fs:", kFs}, {" ds:", kDs}, {" ss:", kSs}};

// The segment of the first test that the text contains, given the first "dword ptr" (1-based);
// kSegmentCount when none. A test text occurs exactly where "dword ptr" does with the rest after
// it, so only the places of "dword ptr" are looked at.
Segment NamedSegment(TextView w, int dwordPtr) {
  bool named[kSegmentCount] = {};
  for (int p = dwordPtr; p != -1; p = FindText(w, kDwordPtr, p + 1, Case::kMatch)) {
    const TextView after = w.substr(static_cast<size_t>(p) - 1 + std::char_traits<char>::length(kDwordPtr));
    for (const SegmentTest& t : kSegmentTests) named[t.segment] |= StartsWith(after, t.afterDwordPtr);
  }
  for (const SegmentTest& t : kSegmentTests) {
    if (named[t.segment]) return t.segment;
  }
  return kSegmentCount;
}

// The pieces of a "dword ptr" instruction that loads and stores share, all cut from the
// lower-cased text. A store cuts three more itself (AnnotateStore), which a load never reads.
// Each piece is a stretch of the text.
struct MovPieces {
  TextView destination;           // between the first blank and the next comma
  TextView destinationAfterMov;   // between "mov " and the next comma: empty for movs and the like
  TextView memory;                // between the first "[" and the next "]"
  TextView base;                  // the memory expression's first three bytes
  TextView displacement;          // after the memory expression's last "0x"
};

MovPieces CutPieces(TextView w) {
  MovPieces p;
  p.destination = BetweenView(w, " ", ",", 1, Case::kIgnore);
  // A text that begins with "mov " has that "mov " at its start and its first blank right after
  // it: both pieces are then the same stretch.
  p.destinationAfterMov = StartsWith(w, "mov ") ? p.destination : BetweenView(w, "mov ", ",", 1, Case::kIgnore);
  p.memory = BetweenView(w, "[", "]", 1, Case::kIgnore);
  p.base = LeftView(p.memory, 3);
  p.displacement = AfterLastView(p.memory, "0x", 0, Case::kIgnore);
  return p;
}

Text Fill(const FeatureLibrary& library, MovRow row, Segment segment, std::initializer_list<TextView> values) {
  return FillTemplate(library, kMovKeys[MovSegmentKey(row, segment)], values);
}

// A register loaded from memory in the segment.
Text AnnotateLoad(TextView w, const MovPieces& p, Segment s, const FeatureLibrary& library) {
  if (SameText(p.memory, "0")) return Fill(library, kMovL1, s, {p.destination});
  if (Contains(p.memory, "e", Case::kMatch) && !Contains(p.memory, "0x", Case::kMatch)) {
    return Fill(library, kMovL2, s, {p.destination, p.memory});
  }
  const MovRow row = Contains(w, "-", Case::kMatch) ? kMovL3 : kMovL4;
  return Fill(library, row, s, {p.base, p.displacement, p.destination});
}

// Memory in the segment stored to. The immediate digits (after the text's last "0x") and the
// symbol tail (after its last ".") are cut only by the rows that fill them in.
Text AnnotateStore(TextView w, const MovPieces& p, Segment s, const FeatureLibrary& library) {
  const TextView source = AfterLastView(w, ",", 0, Case::kMatch);  // after the last comma
  if (SameText(p.memory, "0")) return Fill(library, kMovS1, s, {source});
  if (!Contains(p.memory, "e", Case::kMatch) && Contains(p.memory, "0x", Case::kMatch)) {  // an absolute address
    if (StartsWith(p.memory, "0x") && Contains(source, "0x", Case::kMatch)) {
      return Fill(library, kMovS2, s, {p.displacement, AfterLastView(w, "0x", 0, Case::kMatch)});
    }
    if (Contains(source, ".", Case::kMatch)) return Fill(library, kMovS2, s, {p.displacement, AfterLastView(w, ".", 0, Case::kMatch)});
    return Fill(library, kMovS4, s, {source, p.displacement});
  }
  const MovRow row = Contains(w, "-", Case::kMatch) ? kMovS5 : kMovS6;
  return Fill(library, row, s, {p.base, p.displacement, source});
}

Text AnnotateDwordForm(TextView w, int dwordPtr, const FeatureLibrary& library) {
  const Segment segment = NamedSegment(w, dwordPtr);
  if (segment == kSegmentCount) return kMovNoMatch;
  const MovPieces p = CutPieces(w);
  const bool load = Contains(p.destination, "e", Case::kMatch) && !Contains(p.destinationAfterMov, "dword", Case::kMatch);
  return load ? AnnotateLoad(w, p, segment, library) : AnnotateStore(w, p, segment, library);
}

// Registers, immediates and operand sizes other than dword.
Text AnnotateOtherForm(TextView w, const FeatureLibrary& library) {
  const int blank = FindText(w, " ", 1, Case::kMatch);
  const Text operands = DropFirstChars(w, blank);  // no blank: the whole text
  const std::vector<TextView> items = SplitTextViews(operands, ",");
  if (items.empty() || items.size() > 2) return kMovNoMatch;
  const TextView first = items[0];
  const TextView second = items.size() == 2 ? items[1] : TextView();  // a single item: an empty second one
  if (first.size() == 3 && !Contains(second, "0x", Case::kMatch) && !Contains(second, ".", Case::kMatch)) {
    return FillTemplate(library, kMovKeys[kMovRegisterKey], {first, second});
  }
  if (Contains(w, "0x", Case::kMatch)) {
    return FillTemplate(library, kMovKeys[kMovImmediateKey], {first, AfterLastView(second, "0x", 0, Case::kMatch)});
  }
  if (Contains(w, ".", Case::kMatch)) {
    return FillTemplate(library, kMovKeys[kMovImmediateKey], {first, AfterLastView(second, ".", 0, Case::kMatch)});
  }
  return kMovNoMatch;
}

}  // namespace

Text AnnotateMov(Text& instruction, const FeatureLibrary& library) {
  LowerAsciiInPlace(instruction);
  const Text& w = instruction;
  if (!StartsWith(w, "mov")) return kMovNoMatch;
  const int dwordPtr = FindText(w, kDwordPtr, 1, Case::kMatch);
  if (dwordPtr != -1) return AnnotateDwordForm(w, dwordPtr, library);
  return AnnotateOtherForm(w, library);
}
