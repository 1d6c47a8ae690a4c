#include "precise/mnemonic_class.h"

#include <string>
#include <vector>

#include "precise/instruction_table.h"
#include "precise/text_helpers.h"

namespace precise {

namespace {

// By Condition.
const char* const kConditionTexts[] = {"", "o", "no", "b", "ae", "e", "ne", "be", "a", "s", "ns", "p", "np", "l", "ge", "le", "g"};
static_assert(sizeof kConditionTexts / sizeof *kConditionTexts == static_cast<size_t>(Condition::kG) + 1,
              "a text for every condition");

uint32_t Hash(std::string_view m) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : m) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

// The classes of every row of the instruction table, the conditional families spelled out, by
// name (open addressing; an empty name is a free slot).
class ClassTable {
 public:
  ClassTable() {
    for (const MnemonicRow& row : MnemonicRows()) Add(std::string(row.name), {row.op, row.condition, row.groups, row.family});
    for (const ConditionalStem& stem : ConditionalStems()) {
      for (const ConditionSpelling& spelling : ConditionSpellings()) {
        Add(std::string(stem.stem) + std::string(spelling.suffix),
            {Op::kOther, spelling.condition, stem.groups, stem.family});
      }
    }
  }

  const MnemonicClass* Find(std::string_view m) const {
    for (size_t at = Hash(m) & (kSlots - 1); !slots_[at].name.empty(); at = (at + 1) & (kSlots - 1)) {
      if (slots_[at].name == m) return &slots_[at].cls;
    }
    return nullptr;
  }

 private:
  static constexpr size_t kSlots = 1024;  // a power of two, four times the names at least
  struct Slot {
    std::string name;
    MnemonicClass cls;
  };
  std::vector<Slot> slots_ = std::vector<Slot>(kSlots);

  void Add(std::string name, MnemonicClass cls) {
    cls.groups = static_cast<uint16_t>(cls.groups | GroupsBySpelling(name));
    size_t at = Hash(name) & (kSlots - 1);
    while (!slots_[at].name.empty() && slots_[at].name != name) at = (at + 1) & (kSlots - 1);
    slots_[at] = {std::move(name), cls};
  }
};

// Built when the module loads, so that looking up needs no check whether it is built yet (no
// other static object of the program classes a mnemonic while it is being built).
const ClassTable kTable;

}  // namespace

const char* ConditionText(Condition condition) { return kConditionTexts[static_cast<size_t>(condition)]; }

MnemonicClass ClassOf(std::string_view mnemonic) {
  if (const MnemonicClass* found = kTable.Find(mnemonic)) return *found;
  MnemonicClass c;
  c.groups = GroupsBySpelling(mnemonic);
  c.family = StartsWith(mnemonic, "f") ? Family::kX87 : Family::kSimd;
  return c;
}

}  // namespace precise
