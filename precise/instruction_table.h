// The instruction table: everything the precise engine knows about a mnemonic, one row each. The
// class lookup (ClassOf), the commenter's choice of handler and the live mode's jump prediction
// are all read from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "precise/mnemonic_class.h"

namespace precise {

// One mnemonic: what the analysis takes it for and who comments it. `groups` holds the groups a
// row gives (the flags it sets or keeps, ...); those of its spelling (kStartsWithJ,
// kStartsWithLoop) are added from the name.
struct MnemonicRow {
  std::string_view name;
  Op op;
  Family family;
  uint16_t groups;
  Condition condition = Condition::kNoCondition;  // loope and loopne; the families spell theirs
};

// A family of mnemonics spelled as a stem and a condition: j + e = je, cmov + nbe = cmovnbe.
struct ConditionalStem {
  std::string_view stem;
  Family family;
  uint16_t groups;
};

// A spelling of a condition after a stem.
struct ConditionSpelling {
  std::string_view suffix;
  Condition condition = Condition::kNoCondition;  // loope and loopne; the families spell theirs
};

// Views of the table's parts, for building lookups from them.
template <typename Row>
struct Rows {
  const Row* first;
  size_t count;
  const Row* begin() const { return first; }
  const Row* end() const { return first + count; }
};

Rows<MnemonicRow> MnemonicRows();
Rows<ConditionalStem> ConditionalStems();
Rows<ConditionSpelling> ConditionSpellings();

// Groups a mnemonic has by its spelling alone, row or not: "j...", "loop...", and set/cmov
// (every setcc and cmovcc leaves the flags alone).
uint16_t GroupsBySpelling(std::string_view mnemonic);

}  // namespace precise
