/*
 * Measures how the feature libraries' placeholders are filled on real instructions. ProbeLibraries
 * builds probe libraries whose templates spell out the family's library number, the key index and
 * the raw placeholder tokens. ListingChecker first classifies each key's fills from the real
 * templates. Add then annotates each instruction twice: with the real libraries to tally comment
 * lengths, and with the probes so that Record can parse which key matched and what each
 * placeholder received. FormatListingReport prints the tallies library by library, in the
 * constructor's key order.
 */
#include "tools/quillet/listing_check.h"

#include <algorithm>
#include <string>

#include "engine/annotate.h"
#include "engine/matching.h"
#include "libraries/lookup.h"
#include "text/display_length.h"

namespace {

// The probe templates: a start byte, the library and key numbers, then each placeholder after a
// separator, so that a filled probe reads as the key and its fills. Neither byte occurs in a
// listing's instruction text.
const char kProbeStart = '\x01';
// Splits a filled probe into "L.K" and one part per fill, so a fill that held this byte yields an
// extra part and Record skips it.
const char kProbeSeparator = '\x02';

// What the text right before a placeholder announces its fill to be.
struct Announcement {
  // Matched against the end of the template text before the placeholder, byte for byte.
  const char* before;  // code page 936
  FillKind kind;
};
// Checked in order and the first suffix that matches wins; text ending in none of them makes the
// fill an operand.
const Announcement kAnnouncements[] = {
    {"0x", FillKind::kNumber},
    {"\xBC\xC4\xB4\xE6\xC6\xF7", FillKind::kRegister},  // 寄存器
    {"\xB5\xD8\xD6\xB7", FillKind::kAddress},           // 地址
    {"\xCC\xF8\xB5\xBD", FillKind::kAddress},           // 跳到
};

// Only lower-case spellings are listed and the comparison is exact, so "EAX" is not a register
// name here; probe fills are tested against the lowered instruction.
const char* const kRegisterNames[] = {"eax", "ebx", "ecx", "edx", "esi", "edi", "ebp", "esp", "ax", "bx", "cx",
                                      "dx",  "si",  "di",  "bp",  "sp",  "al",  "ah",  "bl",  "bh", "cl", "ch",
                                      "dl",  "dh"};

bool EndsWith(const Text& text, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  // A suffix longer than the text gives false before compare could reach outside it.
  return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

bool IsHexDigits(TextView text) {
  if (text.empty()) return false;
  // No "0x" prefix or "h" suffix is allowed: "0x10" fails, while "10" and "1aF" pass.
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// The operands of an instruction text: after the first blank, split at the commas outside
// brackets, without a leading "short ".
std::vector<TextView> Operands(TextView instruction) {
  std::vector<TextView> operands;
  // The mnemonic ends at the first blank; an instruction without one, such as "ret", has no
  // operands.
  const size_t blank = instruction.find(' ');
  if (blank == TextView::npos) return operands;
  TextView rest = instruction.substr(blank + 1);
  // Removed so that "jmp short 401000" gives the operand "401000".
  if (rest.compare(0, 6, "short ") == 0) rest.remove_prefix(6);
  int depth = 0;
  size_t begin = 0;
  // Runs one past the end so the last operand is pushed without a trailing comma; commas split
  // only at bracket depth 0, and a blank after a comma stays in the next operand.
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || (rest[i] == ',' && depth == 0)) {
      operands.push_back(rest.substr(begin, i - begin));
      begin = i + 1;
    } else if (rest[i] == '[') {
      ++depth;
    } else if (rest[i] == ']') {
      --depth;
    }
  }
  return operands;
}

// Whether the fill is a whole piece of the instruction: one of its operands, what the brackets
// of one of them hold, or a register it names.
bool IsWholePiece(TextView fill, TextView instruction) {
  // A register name passes when it occurs anywhere in the instruction text, as a substring test.
  if (IsRegisterName(fill) && Contains(instruction, fill, Case::kMatch)) return true;
  for (TextView operand : Operands(instruction)) {
    if (operand == fill) return true;
    // For "mov eax,[ebp-8]" the operand "[ebp-8]" offers "ebp-8", the text between its first [ and
    // its last ].
    const size_t open = operand.find('[');
    const size_t close = operand.rfind(']');
    if (open != TextView::npos && close != TextView::npos && close > open &&
        operand.substr(open + 1, close - open - 1) == fill) {
      return true;
    }
  }
  return false;
}

bool IsKind(TextView fill, FillKind kind, TextView instruction) {
  switch (kind) {
    case FillKind::kNumber:
    case FillKind::kAddress:
      return IsHexDigits(fill);
    case FillKind::kRegister:
      return IsRegisterName(fill);
    case FillKind::kOperand:
      return IsWholePiece(fill, instruction);
    // A dropped fill is never judged here; Record also skips the kind test for it.
    case FillKind::kDropped:
      break;
  }
  return true;
}

// A later placeholder of the rule that holds this one's token in the letter case it is matched
// in: dropping this placeholder would make its fill eat into that one.
const char* NeededWith(const KeyRule& rule, int i) {
  const PlaceholderFill& fill = rule.fills[i];
  // Only later fills are searched, using this fill's letter case; e.g. a token "ab" inside a later
  // token "abc" returns "abc".
  for (int j = i + 1; j < FillCount(rule); ++j) {
    if (FindText(rule.fills[j].token, fill.token, 1, fill.letters) != -1) return rule.fills[j].token;
  }
  return nullptr;
}

// The library whose annotator handles the lower-cased instruction, as the dispatcher routes it.
int RoutedLibrary(const Text& lowered) {
  struct Route {
    const char* prefix;
    LibraryIndex library;
  };
  // Checked in order and the first prefix wins, so "p" takes every instruction that starts with p,
  // and both "cmp" and "test" go to the compare library.
  static const Route kRoutes[] = {{"p", kPushLibrary}, {"mov", kMovLibrary},     {"sub", kSubLibrary},
                                  {"add", kAddLibrary}, {"cmp", kCompareLibrary}, {"test", kCompareLibrary},
                                  {"j", kJccLibrary}};
  for (const Route& route : kRoutes) {
    if (lowered.compare(0, std::char_traits<char>::length(route.prefix), route.prefix) == 0) return route.library;
  }
  // -1 makes Add skip the probe run; the instruction still counts in the totals and the comment
  // lengths.
  return -1;
}

void AddExample(std::vector<Text>& examples, const Text& instruction) {
  // Keeps only the first kFillExamples instructions; later ones are still counted.
  if (examples.size() < kFillExamples) examples.push_back(instruction);
}

const char* KindName(FillKind kind) {
  switch (kind) {
    case FillKind::kDropped:
      return "dropped";
    case FillKind::kOperand:
      return "an operand";
    case FillKind::kNumber:
      return "a number";
    case FillKind::kRegister:
      return "a register";
    case FillKind::kAddress:
      return "an address";
  }
  return "";
}

// Indexed in the same order as Record's problems array; the last name is followed by the kind's
// name, as in "not a number".
const char* const kProblemNames[kFillProblemCount] = {"empty", "bracket", "comma", "< or >", "not "};

Text Quoted(const Text& text) { return "\"" + text + "\""; }

}  // namespace

FeatureLibraries ProbeLibraries() {
  FeatureLibraries probes;
  // One probe library per key family, stored at that family's library index; each line holds the
  // key, the comment marker and the probe text.
  for (const KeyFamily& family : kKeyFamilies) {
    Text text;
    for (int i = 0; i < family.count; ++i) {
      const KeyRule& rule = family.keys[i];
      // E.g. key 3 of the family for library 2, with two fills, gives "\x01" "2.3" followed by
      // "\x02" before each token; filling then replaces the tokens with the instruction's pieces.
      text += Text(rule.key) + kCommentMarker + kProbeStart + std::to_string(family.library) + "." + std::to_string(i);
      for (int f = 0; f < FillCount(rule); ++f) text += kProbeSeparator + Text(rule.fills[f].token);
      text += "\r\n";
    }
    probes[family.library] = LibraryFromBytes(text);
  }
  return probes;
}

FillKind AnnouncedKind(const Text& templ, const PlaceholderFill& fill) {
  // Only the first occurrence counts, matched in the fill's own letter case; positions start at 1,
  // so LeftText(templ, at - 1) is the text before the token, e.g. "= 0xNN" with token "NN" at 5
  // gives "= 0x" and a number.
  const int at = FindText(templ, fill.token, 1, fill.letters);
  // A token the template never shows means the fill is dropped from the comment.
  if (at == -1) return FillKind::kDropped;
  const Text before = LeftText(templ, at - 1);
  for (const Announcement& a : kAnnouncements) {
    if (EndsWith(before, a.before)) return a.kind;
  }
  return FillKind::kOperand;
}

bool IsRegisterName(TextView text) {
  for (const char* name : kRegisterNames) {
    if (text == name) return true;
  }
  return false;
}

bool FillFindings::Warns() const {
  switch (kind) {
    // A dropped fill never appears in a comment, so whatever it received does not matter.
    case FillKind::kDropped:
      return false;
    case FillKind::kOperand:
      // Brackets, commas and angle brackets are normal inside a whole operand such as "[ebp-8]",
      // so an operand fill warns only when it is empty or the wrong kind.
      return counts[kEmptyFill] > 0 || counts[kWrongKindFill] > 0;
    default:
      // Numbers, registers and addresses warn on any problem.
      for (long count : counts) {
        if (count > 0) return true;
      }
      return false;
  }
}

long ListingFindings::Comments() const {
  long n = 0;
  // Sums the length histogram; instructions with an empty comment were never added, so this can be
  // below the instruction count.
  for (long count : commentLengths) n += count;
  return n;
}

long ListingFindings::MedianCommentLength() const {
  const long comments = Comments();
  if (comments == 0) return 0;
  long seen = 0;
  for (size_t length = 0; length < commentLengths.size(); ++length) {
    seen += commentLengths[length];
    // Walks lengths upward until the running count reaches half; e.g. one comment of length 3 and
    // two of 5 give 2*1<3 at 3, then 2*3>=3 at 5, so 5; one of 2 and one of 4 stop at 2, the lower
    // middle.
    if (2 * seen >= comments) return static_cast<long>(length);
  }
  return 0;
}

int ListingFindings::Warnings() const {
  // Counts fills, not keys: a key with two warning fills adds 2.
  int n = 0;
  for (const KeyFindings& key : keys) {
    for (const FillFindings& fill : key.fills) n += fill.Warns() ? 1 : 0;
  }
  return n;
}

ListingChecker::ListingChecker(const FeatureLibraries& libraries) : libraries_(libraries), probes_(ProbeLibraries()) {
  for (const KeyFamily& family : kKeyFamilies) {
    for (int i = 0; i < family.count; ++i) {
      const KeyRule& rule = family.keys[i];
      // Keys are pushed family by family in kKeyFamilies order, which Record's index sum and the
      // report's library grouping rely on.
      KeyFindings key{family.library, &rule, 0, {}};
      // Each fill's kind comes from the real template around it, not from the probe.
      const Text templ = TemplateFor(libraries_[family.library], rule.key);
      for (int f = 0; f < FillCount(rule); ++f) {
        FillFindings fill;
        fill.kind = AnnouncedKind(templ, rule.fills[f]);
        fill.neededWith = NeededWith(rule, f);
        key.fills.push_back(fill);
      }
      findings_.keys.push_back(key);
    }
  }
}

void ListingChecker::Add(const Text& instruction) {
  ++findings_.instructions;
  // A copy, because AnnotateInstruction takes the text by reference and may rewrite it.
  Text text = instruction;
  const Text comment = AnnotateInstruction(text, libraries_);
  // An empty comment is left out of the length histogram.
  if (!comment.empty()) {
    const size_t length = static_cast<size_t>(DisplayLength(comment));
    // Grows the histogram so that index `length` exists; e.g. a first comment of display length 12
    // makes 13 slots.
    if (findings_.commentLengths.size() <= length) findings_.commentLengths.resize(length + 1);
    ++findings_.commentLengths[length];
  }
  // Routed on the text as the annotator left it, not on the original instruction.
  const int library = RoutedLibrary(text);
  if (library == -1) return;
  // A fresh copy, so the probe run starts from the same text as the real one.
  Text probeText = instruction;
  Record(instruction, AnnotateInstruction(probeText, probes_), static_cast<LibraryIndex>(library));
}

void ListingChecker::Record(const Text& instruction, const Text& probeComment, LibraryIndex library) {
  // No leading kProbeStart means no key line matched and the annotator wrote its own text; an
  // empty comment counts the same way.
  if (probeComment.empty() || probeComment[0] != kProbeStart) {
    ++findings_.fixedTexts[library];
    AddExample(findings_.fixedTextExamples[library], instruction);
    return;
  }
  // "\x01L.K" then one "\x02value" per placeholder.
  std::vector<TextView> parts;
  // Skips the start byte; the split runs one past the end to push the last part.
  const TextView probe = TextView(probeComment).substr(1);
  size_t begin = 0;
  for (size_t i = 0; i <= probe.size(); ++i) {
    if (i == probe.size() || probe[i] == kProbeSeparator) {
      parts.push_back(probe.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  // parts[0] holds "L.K"; without a dot nothing is recorded.
  const size_t dot = parts[0].find('.');
  if (dot == TextView::npos) return;
  const int probeLibrary = std::stoi(Text(parts[0].substr(0, dot)));
  const int keyIndex = std::stoi(Text(parts[0].substr(dot + 1)));
  size_t at = static_cast<size_t>(keyIndex);
  // Turns library and key into the flat index by adding the key counts of the families before it;
  // e.g. L=2, K=3, with 4 and 5 keys in families 0 and 1, gives 3+4+5=12.
  for (int l = 0; l < probeLibrary; ++l) at += static_cast<size_t>(kKeyFamilies[l].count);
  // An index beyond the findings is dropped rather than recorded.
  if (at >= findings_.keys.size()) return;
  {
    KeyFindings& key = findings_.keys[at];
    // Counted even when the fills below cannot be read.
    ++key.reached;
    if (parts.size() != key.fills.size() + 1) return;  // a fill that held a separator: not readable
    // Lowered once for the kind tests; the examples keep the instruction as given.
    const Text lowered = ToLowerAscii(instruction);
    for (size_t f = 0; f < key.fills.size(); ++f) {
      FillFindings& fill = key.fills[f];
      const TextView value = parts[f + 1];
      // One flag per problem, in kProblemNames order; a fill can raise several, e.g. "[ebp-8]" for
      // a register raises bracket and wrong kind.
      const bool problems[kFillProblemCount] = {
          value.empty(),
          value.find_first_of("[]") != TextView::npos,
          value.find(',') != TextView::npos,
          value.find_first_of("<>") != TextView::npos,
          !value.empty() && fill.kind != FillKind::kDropped && !IsKind(value, fill.kind, lowered),
      };
      for (int p = 0; p < kFillProblemCount; ++p) {
        if (!problems[p]) continue;
        ++fill.counts[p];
        AddExample(fill.examples[p], instruction);
      }
    }
    return;
  }
}

Text FormatListingReport(const ListingFindings& findings) {
  Text report = "listing: " + std::to_string(findings.instructions) + " instructions, " +
                std::to_string(findings.Comments()) + " comments, median " +
                std::to_string(findings.MedianCommentLength()) + " characters\n";
  // Starts at -1 so the first key always prints its library's heading.
  int currentLibrary = -1;
  for (const KeyFindings& key : findings.keys) {
    // A heading prints only when the library changes, which relies on the keys being grouped by
    // library as the constructor pushed them.
    if (key.library != currentLibrary) {
      currentLibrary = key.library;
      report += Text(kLibraryFiles[key.library].fileName) + "\n";
      if (findings.fixedTexts[key.library] > 0) {
        report += "  " + std::to_string(findings.fixedTexts[key.library]) + " reached no key (the annotator's own text)";
        for (const Text& example : findings.fixedTextExamples[key.library]) report += "; " + example;
        report += "\n";
      }
    }
    report += "  " + std::to_string(key.reached) + " reached " + key.rule->key + "\n";
    for (const FillFindings& fill : key.fills) {
      // The fill's index is its position in key.fills, which the constructor built in the rule's
      // fill order.
      const PlaceholderFill& rule = key.rule->fills[&fill - key.fills.data()];
      // Lines without a warning get nine blanks, the width of "    warn ", so the columns line up.
      report += fill.Warns() ? "    warn " : "         ";
      report += Quoted(rule.token) + (rule.letters == Case::kMatch ? " (exact case), " : " (any case), ");
      report += fill.neededWith != nullptr ? "needed while " + Quoted(fill.neededWith) + " is kept" : Text("optional");
      report += ", " + Text(fill.kind == FillKind::kDropped ? "dropped" : "shown as ") +
                (fill.kind == FillKind::kDropped ? "" : KindName(fill.kind));
      // Dropped fills, and fills of keys no instruction reached, end after their description
      // without problem counts.
      if (fill.kind == FillKind::kDropped || key.reached == 0) {
        report += "\n";
        continue;
      }
      for (int p = 0; p < kFillProblemCount; ++p) {
        // E.g. ": 0 empty, 1 bracket, 0 comma, 0 < or >, 2 not a register".
        report += (p == 0 ? ": " : ", ") + std::to_string(fill.counts[p]) + " " + kProblemNames[p];
        if (p == kWrongKindFill) report += KindName(fill.kind);
      }
      report += "\n";
      // One indented line of examples for each problem that has any, joined by " | ".
      for (int p = 0; p < kFillProblemCount; ++p) {
        if (fill.examples[p].empty()) continue;
        report += "           " + Text(kProblemNames[p]) + (p == kWrongKindFill ? KindName(fill.kind) : "") + ": ";
        for (size_t e = 0; e < fill.examples[p].size(); ++e) report += (e == 0 ? "" : " | ") + fill.examples[p][e];
        report += "\n";
      }
    }
  }
  // The summary counts fills that warn, as Warnings() does.
  report += "listing: " + std::to_string(findings.Warnings()) + " placeholders with warnings\n";
  return report;
}
