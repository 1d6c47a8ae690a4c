#include "tools/quillet/check.h"

#include <string>

#include "libraries/lookup.h"

namespace {

bool IsLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }
bool IsX(char c) { return c == 'x' || c == 'X'; }
bool IsE(char c) { return c == 'e' || c == 'E'; }

// What a line says before its marker (the whole line without one): where its key stands.
Text LineHead(const Text& line) {
  const int marker = FindText(line, kCommentMarker, 1, Case::kMatch);
  return marker == -1 ? line : LeftText(line, marker - 1);
}

// The key of the family that a line was written for: the longest key its head contains; null
// when its head contains none.
const KeyRule* LineOwner(const Text& line, const KeyFamily& family) {
  const Text head = LineHead(line);
  const KeyRule* owner = nullptr;
  for (int i = 0; i < family.count; ++i) {
    const KeyRule& rule = family.keys[i];
    if (FindText(head, rule.key, 1, Case::kIgnore) == -1) continue;
    if (owner == nullptr || Text(rule.key).size() > Text(owner->key).size()) owner = &rule;
  }
  return owner;
}

// Values that hold no placeholder letters, so that what remains after filling is the template's.
const char* const kSampleValues[kMaxFills] = {"{1}", "{2}", "{3}"};

// Runs that read as placeholders: three or more x of one case, or an e of either case followed
// by two or more x of one case.
void AddPlaceholderRuns(const Text& text, std::vector<Text>& runs) {
  size_t i = 0;
  while (i < text.size()) {
    if (IsLeadByte(text[i])) {
      i += 2;
      continue;
    }
    const size_t xs = IsE(text[i]) ? i + 1 : i;
    size_t end = xs;
    while (end < text.size() && IsX(text[end]) && text[end] == text[xs]) ++end;
    const size_t needed = xs > i ? 2 : 3;
    if (end - xs >= needed) {
      runs.push_back(text.substr(i, end - i));
      i = end;
    } else {
      ++i;
    }
  }
}

// Whether byte i of the text is the second byte of a double-byte character.
bool IsTrailByte(const Text& text, size_t i) {
  size_t at = 0;
  while (at < i) at += IsLeadByte(text[at]) ? 2 : 1;
  return at > i;
}

// Whether a letter next to a filled value belongs to the placeholder's run: the token stood
// inside a longer run of its letter, so the fill left part of that run behind.
bool ExtendsRun(const Text& text, size_t i, const PlaceholderFill& fill) {
  if (i >= text.size() || !IsX(text[i]) || IsTrailByte(text, i)) return false;
  return fill.letters == Case::kIgnore || text[i] == fill.token[0];
}

// The letters of a run of x around byte i.
Text RunAround(const Text& text, size_t i) {
  size_t begin = i;
  size_t end = i + 1;
  while (begin > 0 && IsX(text[begin - 1]) && !IsTrailByte(text, begin - 1)) --begin;
  while (end < text.size() && IsX(text[end])) ++end;
  return text.substr(begin, end - begin);
}

bool IsRunOfX(const char* token) {
  for (const char* c = token; *c != '\0'; ++c) {
    if (!IsX(*c)) return false;
  }
  return true;
}

// Letters of a placeholder's run that stay beside its filled value.
void AddBrokenRuns(const Text& filled, const KeyRule& rule, std::vector<Text>& runs) {
  for (int i = 0; i < FillCount(rule); ++i) {
    const PlaceholderFill& fill = rule.fills[i];
    if (!IsRunOfX(fill.token)) continue;
    const Text value = kSampleValues[i];
    for (int at = FindText(filled, value, 1, Case::kMatch); at != -1; at = FindText(filled, value, at + 1, Case::kMatch)) {
      const size_t start = static_cast<size_t>(at) - 1;  // the value's first byte
      const size_t end = start + value.size();           // the byte after it
      if (start > 0 && ExtendsRun(filled, start - 1, fill)) runs.push_back(RunAround(filled, start - 1));
      if (ExtendsRun(filled, end, fill)) runs.push_back(RunAround(filled, end));
    }
  }
}

void AddUnique(std::vector<Text>& list, const Text& item) {
  for (const Text& t : list) {
    if (t == item) return;
  }
  list.push_back(item);
}

// Fills the template with sample values; records the placeholders that replaced nothing and
// whatever placeholder text is left afterwards.
void CheckPlaceholders(const Text& templ, KeyCheck& check) {
  const KeyRule& rule = *check.rule;
  Text filled = templ;
  const int fills = FillCount(rule);
  for (int i = 0; i < fills; ++i) {
    const PlaceholderFill& fill = rule.fills[i];
    const Text next = ReplaceText(filled, fill.token, kSampleValues[i], 1, fill.count, fill.letters);
    if (next == filled) check.missing.push_back(fill);
    filled = next;
  }
  std::vector<Text> runs;
  AddPlaceholderRuns(filled, runs);
  AddBrokenRuns(filled, rule, runs);
  for (const Text& run : runs) AddUnique(check.leftovers, run);
  // A placeholder word such as "ESP" left over, in the case its fill matches, unless it is part
  // of a run already reported.
  for (int i = 0; i < fills; ++i) {
    const PlaceholderFill& fill = rule.fills[i];
    const int at = FindText(filled, fill.token, 1, fill.letters);
    if (at == -1) continue;
    const Text word = MidText(filled, at, static_cast<int>(Text(fill.token).size()));
    bool reported = false;
    for (const Text& run : check.leftovers) reported = reported || FindText(run, word, 1, Case::kMatch) != -1;
    if (!reported) check.leftovers.push_back(word);
  }
}

KeyCheck CheckKey(const FeatureLibrary& library, const KeyFamily& family, const KeyRule& rule) {
  KeyCheck check;
  check.library = family.library;
  check.rule = &rule;
  for (size_t i = 0; i < library.lines.size(); ++i) {
    if (check.ownLine == 0 && LineOwner(library.lines[i], family) == &rule) check.ownLine = static_cast<int>(i + 1);
  }
  check.line = FindFeatureLine(library, rule.key);
  if (check.line == 0) return check;
  const Text& line = library.lines[static_cast<size_t>(check.line) - 1];
  if (check.line != check.ownLine) {
    check.shadowed = true;
    const KeyRule* owner = LineOwner(line, family);
    if (owner != nullptr) check.shadowingKey = owner->key;
  }
  check.hasMarker = FindText(line, kCommentMarker, 1, Case::kMatch) != -1;
  check.templ = TemplateFor(library, rule.key);
  if (check.hasMarker) CheckPlaceholders(check.templ, check);
  return check;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Whether the template holds the token in another letter case as a word of its own (not as a
// part of a longer run of letters).
bool HoldsInOtherCase(const Text& templ, const Text& token) {
  for (int at = FindText(templ, token, 1, Case::kIgnore); at != -1; at = FindText(templ, token, at + 1, Case::kIgnore)) {
    const size_t start = static_cast<size_t>(at) - 1;
    const size_t end = start + token.size();
    const bool letterBefore = start > 0 && IsAsciiLetter(templ[start - 1]) && !IsTrailByte(templ, start - 1);
    const bool letterAfter = end < templ.size() && IsAsciiLetter(templ[end]);
    if (!letterBefore && !letterAfter) return true;
  }
  return false;
}

Text Quoted(const Text& text) { return "\"" + text + "\""; }

Text DescribeFill(const PlaceholderFill& fill) {
  return Quoted(fill.token) + (fill.letters == Case::kMatch ? " (exact case)" : " (any case)");
}

// The problems of one key, each a phrase; failures first, then the warnings.
std::vector<Text> Problems(const KeyCheck& c) {
  std::vector<Text> problems;
  if (c.line == 0) {
    problems.push_back("no line contains the key");
    return problems;
  }
  if (c.shadowed) {
    Text p = "shadowed: line " + std::to_string(c.line) + " is written for ";
    p += c.shadowingKey.empty() ? Text("no key of this library") : Quoted(c.shadowingKey);
    p += c.ownLine == 0 ? Text(", and no line is written for this key")
                        : ", so the key's own line " + std::to_string(c.ownLine) + " is never used";
    problems.push_back(p);
  }
  if (!c.hasMarker) problems.push_back("line " + std::to_string(c.line) + " has no " + Quoted(kCommentMarker));
  for (const PlaceholderFill& fill : c.missing) {
    Text p = "warning: drops the fill of " + DescribeFill(fill);
    if (fill.letters == Case::kMatch && HoldsInOtherCase(c.templ, fill.token)) p += ", it holds the word in another case";
    problems.push_back(p);
  }
  for (const Text& run : c.leftovers) problems.push_back("warning: " + Quoted(run) + " stays in the comment after filling");
  return problems;
}

Text PaddedNumber(int n, size_t width) {
  Text s = std::to_string(n);
  while (s.size() < width) s += ' ';
  return s;
}

}  // namespace

std::vector<Text> PlaceholderRuns(const Text& comment) {
  std::vector<Text> runs;
  AddPlaceholderRuns(comment, runs);
  return runs;
}

CheckResult CheckLibraries(const FeatureLibraries& libraries) {
  CheckResult result;
  for (const KeyFamily& family : kKeyFamilies) {
    for (int i = 0; i < family.count; ++i) {
      result.keys.push_back(CheckKey(libraries[family.library], family, family.keys[i]));
      if (result.keys.back().Failed()) result.passed = false;
    }
  }
  return result;
}

Text FormatCheckReport(const CheckResult& result) {
  Text report;
  int failed = 0;
  int warned = 0;
  int currentLibrary = -1;
  for (const KeyCheck& c : result.keys) {
    if (c.library != currentLibrary) {
      currentLibrary = c.library;
      report += Text(kLibraryFiles[c.library].fileName) + "\n";
    }
    const bool fail = c.Failed();
    if (fail) ++failed;
    else if (c.Warned()) ++warned;
    report += fail ? "  FAIL " : c.Warned() ? "  warn " : "  ok   ";
    report += c.line == 0 ? Text("line -    ") : "line " + PaddedNumber(c.line, 5);
    report += c.rule->key;
    const std::vector<Text> problems = Problems(c);
    for (size_t i = 0; i < problems.size(); ++i) report += (i == 0 ? ": " : "; ") + problems[i];
    report += "\n";
  }
  report += std::to_string(result.keys.size()) + " keys checked, " + std::to_string(failed) + " failed, " +
            std::to_string(warned) + " with warnings: " + (result.passed ? "passed" : "FAILED") + "\n";
  return report;
}
