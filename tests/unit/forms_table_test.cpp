// The forms table: every FormKey has its text and placeholders, the combinations are made from
// their parts, and the look-ups from parts to keys give the forms the library file names.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "precise/form.h"

namespace {

using precise::ConditionForm;
using precise::ConditionKind;
using precise::FormKey;
using precise::FormKeyOf;
using precise::FormText;
using C = precise::Condition;

TEST(FormsTable, EveryKeyHasOneTextThatLeadsBackToIt) {
  std::set<std::string> texts;
  size_t named = 0;
  for (size_t id = 1; id < static_cast<size_t>(FormKey::kCount); ++id) {
    const FormKey key = static_cast<FormKey>(id);
    const std::string text(FormText(key));
    const bool condition = id >= static_cast<size_t>(FormKey::kConditionFirst) &&
                           id <= static_cast<size_t>(FormKey::kConditionLast);
    // Only a condition of a kind that has no form for it is left without text.
    if (text.empty()) {
      EXPECT_TRUE(condition) << id;
      continue;
    }
    ++named;
    EXPECT_TRUE(texts.insert(text).second) << text;
    EXPECT_EQ(FormKeyOf(text), key) << text;
    ASSERT_NE(precise::FindFormSpec(text), nullptr) << text;
  }
  EXPECT_EQ(named, precise::AllForms().size());
  EXPECT_EQ(FormText(FormKey::kNone), "");
  EXPECT_EQ(FormKeyOf(""), FormKey::kNone);
  EXPECT_EQ(FormKeyOf("mov.stor"), FormKey::kNone);
}

TEST(FormsTable, CombinationsAreMadeFromTheirParts) {
  struct Case {
    FormKey key;
    const char* text;
    uint32_t slots;
  } cases[] = {
      {ConditionForm(ConditionKind::kCmp, C::kAe), "cond.cmp.ae", 1u << precise::kLeft | 1u << precise::kRight},
      {ConditionForm(ConditionKind::kZero, C::kGe), "cond.zero.ge", 1u << precise::kLeft},
      {ConditionForm(ConditionKind::kFlags, C::kNp), "cond.flags.np", 0},
      {ConditionForm(ConditionKind::kFcmp, C::kP), "cond.fcmp.p", 1u << precise::kLeft | 1u << precise::kRight},
      {precise::SizeForm("xmmword"), "size.xmmword", 0},
      {precise::SizeForm("none"), "size.none", 0},
      {precise::TypeForm("packedinteger"), "type.packedinteger", 0},
      {precise::ArithmeticForm("div"), "op.div", 0},
      {precise::VectorOperationForm("shiftrightsigned"), "vop.shiftrightsigned", 0},
      {FormKey::kJccLoopShort, "jcc.loop.short", 1u << precise::kCondition | 1u << precise::kJumpTarget},
      {FormKey::kX87IoprMem, "x87.iopr.mem", 1u << precise::kSource | 1u << precise::kOperation},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormText(c.key), c.text);
    const precise::FormSpec* spec = precise::FindFormSpec(c.text);
    ASSERT_NE(spec, nullptr) << c.text;
    EXPECT_EQ(spec->slots, c.slots) << c.text;
  }
  // A kind names only the conditions it has forms for; the others fall back to the flags alone.
  EXPECT_EQ(ConditionForm(ConditionKind::kTest, C::kL), FormKey::kNone);
  EXPECT_EQ(ConditionForm(ConditionKind::kBit, C::kE), FormKey::kNone);
  EXPECT_EQ(ConditionForm(ConditionKind::kFlags, C::kNoCondition), FormKey::kNone);
  EXPECT_EQ(precise::SizeForm("dqword"), FormKey::kNone);
}

TEST(FormsTable, ShortLinesAreTheFormsOwn) {
  EXPECT_EQ(precise::ShortForm(FormKey::kJcc), FormKey::kJccShort);
  EXPECT_EQ(precise::ShortForm(FormKey::kJccLoop), FormKey::kJccLoopShort);
  EXPECT_EQ(precise::ShortForm(FormKey::kCallImport), FormKey::kCallImportShort);
  EXPECT_EQ(precise::ShortForm(FormKey::kJmpImport), FormKey::kJmpImportShort);
  EXPECT_EQ(precise::ShortForm(FormKey::kMov), FormKey::kNone);
  EXPECT_EQ(precise::ShortForm(FormKey::kJccShort), FormKey::kNone);
  EXPECT_EQ(precise::ShortForm(FormKey::kNone), FormKey::kNone);
}

}  // namespace
