// Every pattern key the annotators look up, with the placeholders each key's template receives.
// The annotators fill templates through these rules and the library checker reads the same rules,
// so what is checked is what is filled.
#pragma once

#include <initializer_list>

#include "libraries/feature_library.h"
#include "text/text.h"

// How one placeholder of a template is replaced.
struct PlaceholderFill {
  const char* token;   // the run of letters replaced (null: no more fills)
  int count;           // occurrences replaced from the template's start; kAllOccurrences for every one
  Case letters;        // how the ASCII letters of the token match
};

constexpr int kMaxFills = 3;

// One pattern key and its placeholders, in the order they are filled.
struct KeyRule {
  const char* key;
  PlaceholderFill fills[kMaxFills];
};

int FillCount(const KeyRule& rule);

// The template with rule's placeholders replaced by values, one value per fill, in order. Each
// replacement runs on the result of the one before, so an inserted value is searched by the
// fills after it.
Text FillPlaceholders(TextView templ, const KeyRule& rule, std::initializer_list<TextView> values);

// TemplateFor(library, rule.key), filled as above.
Text FillTemplate(const FeatureLibrary& library, const KeyRule& rule, std::initializer_list<TextView> values);

// The three segments that have forms of their own.
enum Segment { kFs, kDs, kSs, kSegmentCount };

// push library. Every replacement: the first occurrence, ASCII case ignored.
enum PushKey {
  kPopad,
  kPopRegister,
  kPushad,
  kPushRegister,
  kPushImmediate,
  kPushName,
  kPushFsZero,
  kPushSegmentKeys,  // then the memory forms: absolute, plus, minus for fs, ds, ss
  kPushKeyCount = kPushSegmentKeys + 3 * kSegmentCount
};
enum PushMemoryForm { kPushAbsolute, kPushPlus, kPushMinus };
constexpr int PushMemoryKey(PushMemoryForm form, Segment segment) {
  return kPushSegmentKeys + form * kSegmentCount + segment;
}
extern const KeyRule kPushKeys[kPushKeyCount];

// mov library: the rows of the load and store tables, one key per segment, then the forms
// without "dword ptr".
enum MovRow { kMovL1, kMovL2, kMovL3, kMovL4, kMovS1, kMovS2, kMovS4, kMovS5, kMovS6, kMovRowCount };
constexpr int MovSegmentKey(MovRow row, Segment segment) { return row * kSegmentCount + segment; }
constexpr int kMovRegisterKey = kMovRowCount * kSegmentCount;  // "mov exx,exx"
constexpr int kMovImmediateKey = kMovRegisterKey + 1;          // "mov exx,0xxxx"
constexpr int kMovKeyCount = kMovImmediateKey + 1;
extern const KeyRule kMovKeys[kMovKeyCount];

// sub and add libraries: a register (or memory) source, or an immediate one.
enum ArithmeticForm { kRegisterSource, kImmediateSource, kArithmeticKeyCount };
extern const KeyRule kSubKeys[kArithmeticKeyCount];
extern const KeyRule kAddKeys[kArithmeticKeyCount];

// compare library: test, the six stack forms, a constant, anything else.
enum CompareKey {
  kTestKey,
  kCmpRegisterStackMinus,
  kCmpRegisterStackPlus,
  kCmpStackConstantMinus,
  kCmpStackConstantPlus,
  kCmpStackRegisterMinus,
  kCmpStackRegisterPlus,
  kCmpConstant,
  kCmpOther,
  kCompareKeyCount
};
extern const KeyRule kCompareKeys[kCompareKeyCount];

// jcc library: one key per group of jumps, in the order the groups are tried.
enum JccGroup {
  kJmpRegister,
  kJzJe,
  kJnzJne,
  kJs,
  kJns,
  kJpJpe,
  kJnpJpo,
  kJbJcJnae,
  kJnbJncJae,
  kJbeJna,
  kJaJnbe,
  kJlJnge,
  kJgeJnl,
  kJleJng,
  kJgJnle,
  kJmpOther,
  kJccGroupCount
};
extern const KeyRule kJccKeys[kJccGroupCount];

// All keys of one library.
struct KeyFamily {
  LibraryIndex library;
  const KeyRule* keys;
  int count;
};
extern const KeyFamily kKeyFamilies[kLibraryCount];
