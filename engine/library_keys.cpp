/*
 * Holds the per-family key tables. Each row maps an annotator's enum value to the library key it
 * looks up and to the placeholder tokens that its values replace. An annotator calls FillTemplate
 * with a row and its values in order: the template is fetched by the row's key, and each value
 * replaces the fill at the same position, using that fill's count and case rule. Compile-time
 * checks at the end require a row for every enum value and the families in library index order.
 */
#include "engine/library_keys.h"

#include "libraries/lookup.h"

namespace {

// The tables below are indexed by their key enums, one row per value in the enum's order. A row
// left out leaves the last one empty, which these checks turn into a build error.
template <size_t N>
constexpr bool EveryRowFilled(const KeyRule (&rows)[N]) {
  for (const KeyRule& row : rows) {
    if (row.key == nullptr) return false;
  }
  return true;
}

// Also requires each family's position to equal its library index, so the family for library i is
// simply kKeyFamilies[i].
template <size_t N>
constexpr bool EveryFamilyFilled(const KeyFamily (&families)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (families[i].keys == nullptr || families[i].library != static_cast<LibraryIndex>(i)) return false;
  }
  return true;
}

// The replacement rules the annotators use.
constexpr PlaceholderFill First(const char* token) { return {token, 1, Case::kMatch}; }
// A count of 2 replaces the first two occurrences of the token with the same value.
constexpr PlaceholderFill FirstTwo(const char* token) { return {token, 2, Case::kMatch}; }
// kAllOccurrences replaces every occurrence of the token in the template, however many there are.
constexpr PlaceholderFill Every(const char* token) { return {token, kAllOccurrences, Case::kMatch}; }
// Matching ignores ASCII case, so "xxx" also replaces "XXX" or "Xxx" in the template.
constexpr PlaceholderFill FirstAnyCase(const char* token) { return {token, 1, Case::kIgnore}; }
constexpr PlaceholderFill FirstTwoAnyCase(const char* token) { return {token, 2, Case::kIgnore}; }
constexpr PlaceholderFill EveryAnyCase(const char* token) { return {token, kAllOccurrences, Case::kIgnore}; }

// push placeholders
constexpr const char* k5x = "xxxxx";
// Tokens are matched as substrings, so a shorter run such as k5x also matches the first five
// characters of a longer run. Which run it replaces depends on which one stands first in the
// template.
constexpr const char* k10x = "xxxxxxxxxx";
constexpr const char* k14x = "xxxxxxxxxxxxxx";
constexpr const char* k20x = "xxxxxxxxxxxxxxxxxxxx";

// mov placeholders
constexpr const char* k6x = "xxxxxx";
constexpr const char* k9x = "xxxxxxxxx";
// Upper-case tokens used with First match case-exactly, so "XXXXX" and "xxxxx" stay separate
// placeholders in a mov template.
constexpr const char* k5X = "XXXXX";
constexpr const char* k9X = "XXXXXXXXX";
constexpr const char* k15X = "XXXXXXXXXXXXXXX";

// compare and sub placeholders
constexpr const char* k6X = "XXXXXX";

}  // namespace

// Counts the leading fills up to the first null token, at most kMaxFills. A row written with {}
// has none; the "pop exx" row has one.
int FillCount(const KeyRule& rule) {
  int n = 0;
  while (n < kMaxFills && rule.fills[n].token != nullptr) ++n;
  return n;
}

// Values beyond the row's fill count are ignored; with fewer values, the remaining placeholders
// stay as written. Fills apply one after another to the same copy, so each token is searched in
// text already changed by the earlier ones. For example, the "mov exx,exx" row with values "eax"
// then "ecx" puts eax at k6x and ecx at k5X.
Text FillPlaceholders(TextView templ, const KeyRule& rule, std::initializer_list<TextView> values) {
  Text filled(templ);
  int i = 0;
  for (TextView value : values) {
    if (i == FillCount(rule)) break;
    const PlaceholderFill& fill = rule.fills[i++];
    ReplaceInPlace(filled, fill.token, value, 1, fill.count, fill.letters);
  }
  return filled;
}

// The template comes from the given library by the row's key; what an absent key yields depends on
// TemplateView.
Text FillTemplate(const FeatureLibrary& library, const KeyRule& rule, std::initializer_list<TextView> values) {
  return FillPlaceholders(TemplateView(library, rule.key), rule, values);
}

// Rows follow the PushKey order, because annotators index this table by that enum. Rows with {}
// have no placeholders, and any values passed with them are ignored.
constexpr KeyRule kPushKeys[kPushKeyCount] = {
    {"popad", {}},
    {"pop exx", {FirstAnyCase("xxx")}},
    {"pushad", {}},
    {"push exx", {FirstAnyCase("xxx")}},
    {"push 0x", {FirstAnyCase(k14x)}},
    {"push \xB4\xF8\xB3\xCC\xD0\xF2\xC3\xFB\xB3\xC6", {FirstAnyCase(k14x)}},  // push 带程序名称
    {"push dword ptr fs:[0]", {}},
    // absolute address: fs, ds, ss
    {"push dword ptr fs:[0xxxxxxxxxxxxxxx]", {FirstAnyCase(k20x)}},
    {"push dword ptr ds:[0xxxxxxxxxxxxxxx]", {FirstAnyCase(k20x)}},
    {"push dword ptr ss:[0xxxxxxxxxxxxxxx]", {FirstAnyCase(k20x)}},
    // register plus displacement
    {"push dword ptr fs:[exx+0xxxxxxxx]", {FirstAnyCase(k5x), FirstAnyCase(k10x)}},
    {"push dword ptr ds:[exx+0xxxxxxxx]", {FirstAnyCase(k5x), FirstAnyCase(k10x)}},
    {"push dword ptr ss:[exx+0xxxxxxxx]", {FirstAnyCase(k5x), FirstAnyCase(k10x)}},
    // register minus displacement
    {"push dword ptr fs:[exx-0xxxxxxxx]", {FirstAnyCase(k5x), FirstAnyCase(k10x)}},
    {"push dword ptr ds:[exx-0xxxxxxxx]", {FirstAnyCase(k5x), FirstAnyCase(k10x)}},
    {"push dword ptr ss:[exx-0xxxxxxxx]", {FirstAnyCase(k5x), FirstAnyCase(k10x)}},
};

// Each group has one key per segment, fs, ds and ss, and each segment has its own library line.
// The fill rules are the same within a group.
constexpr KeyRule kMovKeys[kMovKeyCount] = {
    // L1: a register loaded from [0]
    {"mov exx,dword ptr fs:[0]", {EveryAnyCase("XXX")}},
    {"mov exx,dword ptr ds:[0]", {EveryAnyCase("XXX")}},
    {"mov exx,dword ptr ss:[0]", {EveryAnyCase("XXX")}},
    // L2: a register loaded through a register
    {"mov eax,dword ptr fs:[exx]", {First("xxx"), First("XXX")}},
    {"mov eax,dword ptr ds:[exx]", {First("xxx"), First("XXX")}},
    {"mov eax,dword ptr ss:[exx]", {First("xxx"), First("XXX")}},
    // L3: base minus displacement
    {"mov exx,dword ptr fs:[ebp-0x5]", {First("EXX"), First(k6x), First("XXX")}},
    {"mov exx,dword ptr ds:[ebp-0x5]", {First("EXX"), First(k6x), First("XXX")}},
    {"mov exx,dword ptr ss:[ebp-0x5]", {First("EXX"), First(k6x), First("XXX")}},
    // L4: base plus displacement, or an absolute address
    {"mov exx,dword ptr fs:[ebp+0x5]", {First("EXX"), First(k6x), First("XXX")}},
    {"mov exx,dword ptr ds:[ebp+0x5]", {First("EXX"), First(k6x), First("XXX")}},
    {"mov exx,dword ptr ss:[ebp+0x5]", {First("EXX"), First(k6x), First("XXX")}},
    // S1: stored to [0]
    {"mov dword ptr fs:[0],eax", {EveryAnyCase("Exx")}},
    {"mov dword ptr ds:[0],eax", {EveryAnyCase("Exx")}},
    {"mov dword ptr ss:[0],eax", {EveryAnyCase("Exx")}},
    // S2 and S3: a constant or a symbol stored to an absolute address
    {"mov dword ptr fs:[0x6d8fdc],0x48caee", {First(k9x), First(k9X)}},
    {"mov dword ptr ds:[0x6d8fdc],0x48caee", {First(k9x), First(k9X)}},
    {"mov dword ptr ss:[0x6d8fdc],0x48caee", {First(k9x), First(k9X)}},
    // S4: anything else stored to an absolute address
    {"mov dword ptr fs:[0x18],eax", {First("Exx"), First(k9X)}},
    {"mov dword ptr ds:[0x18],eax", {First("Exx"), First(k9X)}},
    {"mov dword ptr ss:[0x18],eax", {First("Exx"), First(k9X)}},
    // S5: stored to base minus displacement
    {"mov dword ptr fs:[ebp-0x4],eax", {First("XXX"), First(k9x), First("Exx")}},
    {"mov dword ptr ds:[ebp-0x4],eax", {First("XXX"), First(k9x), First("Exx")}},
    {"mov dword ptr ss:[ebp-0x4],eax", {First("XXX"), First(k9x), First("Exx")}},
    // S6: stored to base plus displacement
    {"mov dword ptr fs:[ebp+0x4],eax", {First("XXX"), First(k9x), First("Exx")}},
    {"mov dword ptr ds:[ebp+0x4],eax", {First("XXX"), First(k9x), First("Exx")}},
    {"mov dword ptr ss:[ebp+0x4],eax", {First("XXX"), First(k9x), First("Exx")}},
    // without "dword ptr"
    {"mov exx,exx", {First(k6x), First(k5X)}},
    {"mov exx,0xxxx", {First(k6x), First(k15X)}},
};

// Sub and add share the ArithmeticForm order: the register source comes first, then the constant.
// Sub replaces every occurrence of its second token, while add replaces only the first. Add's
// constant row also matches ESP in any case.
constexpr KeyRule kSubKeys[kArithmeticKeyCount] = {
    {"sub esp,eax", {FirstTwo("ESP"), Every("EAX")}},
    {"sub esp,0x14", {FirstTwo("ESP"), Every(k6X)}},
};

constexpr KeyRule kAddKeys[kArithmeticKeyCount] = {
    {"add esp,eax", {FirstTwo("ESP"), First("EAX")}},
    {"add esp,0x14", {FirstTwoAnyCase("ESP"), First(k5X)}},
};

// For the stack rows, AnnotateCmpTest passes the compared piece, then the displacement, then the
// base. For example, "cmp dword ptr ss:[ebp-0x8],0x0" gives "0", "8" and "ebp". The row with that
// key puts "0" at k9x, "8" at both k6X, and "ebp" at both "exx".
constexpr KeyRule kCompareKeys[kCompareKeyCount] = {
    {"test ebx,ebx", {First("EXX")}},
    {"cmp eax,dword ptr ss:[ebp-0x8]", {First("EXX"), FirstTwo(k6X), FirstTwo("exx")}},
    {"cmp eax,dword ptr ss:[ebp+0x8]", {First("EXX"), FirstTwo(k6X), FirstTwo("exx")}},
    {"cmp dword ptr ss:[ebp-0x8],0x0", {First(k9x), FirstTwo(k6X), FirstTwo("exx")}},
    {"cmp dword ptr ss:[ebp+0x8],0x0", {First(k9x), FirstTwo(k6X), FirstTwo("exx")}},
    {"cmp dword ptr ss:[ebp-0x8],eax", {First("EXX"), FirstTwo(k6X), FirstTwo("exx")}},
    {"cmp dword ptr ss:[ebp+0x8],eax", {First("EXX"), FirstTwo(k6X), FirstTwo("exx")}},
    {"cmp eax,0x0", {First("EXX"), FirstTwo(k9X)}},
    {"cmp eax,ebp", {First("EXX"), FirstTwo("exx")}},
};

// The first row is the register jump, which AnnotateJcc tests before the groups. The rest follow
// JccGroup, onto which kGroups in jcc.cpp maps mnemonics. Every row fills k9X or "EXX" with the
// text after the last '.'; for "je prog.00401a00" that is "00401a00".
constexpr KeyRule kJccKeys[kJccGroupCount] = {
    {"jmp exx", {First("EXX")}},
    {"jz/je", {First(k9X)}},
    {"jnz/jne", {First(k9X)}},
    {"js", {First(k9X)}},
    {"jns", {First(k9X)}},
    {"jp/jpe", {First(k9X)}},
    {"jnp/jpo", {First(k9X)}},
    {"jb/jc/jnae", {First(k9X)}},
    {"jnb/jnc/jae", {First(k9X)}},
    {"jbe/jna", {First(k9X)}},
    {"ja/jnbe", {First(k9X)}},
    {"jl/jnge", {First(k9X)}},
    {"jge/jnl", {First(k9X)}},
    {"jle/jng", {First(k9X)}},
    {"jg/jnle", {First(k9X)}},
    {"jmp xxxxxx", {First(k9X)}},
};

// Listed in LibraryIndex order, as EveryFamilyFilled requires, so a family can be found directly
// by its library index.
constexpr KeyFamily kKeyFamilies[kLibraryCount] = {
    {kPushLibrary, kPushKeys, kPushKeyCount},
    {kMovLibrary, kMovKeys, kMovKeyCount},
    {kSubLibrary, kSubKeys, kArithmeticKeyCount},
    {kAddLibrary, kAddKeys, kArithmeticKeyCount},
    {kCompareLibrary, kCompareKeys, kCompareKeyCount},
    {kJccLibrary, kJccKeys, kJccGroupCount},
};

static_assert(EveryRowFilled(kPushKeys), "kPushKeys needs a row for every PushKey");
static_assert(EveryRowFilled(kMovKeys), "kMovKeys needs a row for every mov key");
static_assert(EveryRowFilled(kSubKeys), "kSubKeys needs a row for every ArithmeticForm");
static_assert(EveryRowFilled(kAddKeys), "kAddKeys needs a row for every ArithmeticForm");
static_assert(EveryRowFilled(kCompareKeys), "kCompareKeys needs a row for every CompareKey");
static_assert(EveryRowFilled(kJccKeys), "kJccKeys needs a row for every JccGroup");
static_assert(EveryFamilyFilled(kKeyFamilies), "kKeyFamilies needs one family per library, in library order");
