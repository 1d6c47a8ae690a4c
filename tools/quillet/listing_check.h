// Runs the classic engine over real instructions and reports, per pattern key, how many reached it
// and what went into each of its placeholders: the fills that a template check cannot see.
#pragma once

#include <vector>

#include "engine/library_keys.h"
#include "libraries/feature_library.h"

// What a template presents a placeholder's fill as, read from the template text right before the
// placeholder (see kAnnouncements in the source).
enum class FillKind {
  kDropped,   // the template does not hold the placeholder
  kOperand,   // nothing announced: shown as a piece of the instruction (an operand or what its brackets hold)
  kNumber,    // after "0x": hex digits
  kRegister,  // after "寄存器": a register name
  kAddress,   // after "地址" or "跳到": hex digits of an address inside a module
};

// What can be wrong with one fill, in the report's order.
enum FillProblem { kEmptyFill, kBracketFill, kCommaFill, kAngleFill, kWrongKindFill, kFillProblemCount };

constexpr int kFillExamples = 2;

struct FillFindings {
  FillKind kind = FillKind::kDropped;
  const char* neededWith = nullptr;  // a later placeholder that this fill would eat into if dropped
  long counts[kFillProblemCount] = {};
  std::vector<Text> examples[kFillProblemCount];  // the first instructions of each problem

  // Whether a count goes against what the template presents: any problem for a number, register
  // or address; an empty fill or a cut piece for an operand.
  bool Warns() const;
};

struct KeyFindings {
  LibraryIndex library;
  const KeyRule* rule;
  long reached = 0;
  std::vector<FillFindings> fills;  // one per placeholder of the rule, in filling order
};

struct ListingFindings {
  long instructions = 0;
  long fixedTexts[kLibraryCount] = {};  // an annotator's own text (no key matched)
  std::vector<Text> fixedTextExamples[kLibraryCount];
  std::vector<KeyFindings> keys;        // library by library, in each family's key order
  std::vector<long> commentLengths;     // how many classic comments have each length in characters

  long Comments() const;
  long MedianCommentLength() const;
  int Warnings() const;  // placeholders whose fills warn
};

// Feeds instructions, as a listing writes them, through the engine with the libraries.
class ListingChecker {
 public:
  explicit ListingChecker(const FeatureLibraries& libraries);
  void Add(const Text& instruction);
  const ListingFindings& Findings() const { return findings_; }

 private:
  void Record(const Text& instruction, const Text& probeComment, LibraryIndex library);

  const FeatureLibraries& libraries_;
  FeatureLibraries probes_;  // one line per key whose template shows the key and the fills
  ListingFindings findings_;
};

// The findings, one block per key under its library's file name, then a summary; code page 936,
// lines ending in "\n".
Text FormatListingReport(const ListingFindings& findings);

// Exposed for the tests.
// The libraries whose line for each key has a template that shows the key and its fills.
FeatureLibraries ProbeLibraries();
FillKind AnnouncedKind(const Text& templ, const PlaceholderFill& fill);
bool IsRegisterName(TextView text);
