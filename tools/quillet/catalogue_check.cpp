/*
 * CheckApiCatalogue gathers findings from four sources: the loader's refused lines, a stack-size
 * check of each prototyped function, length, use and style checks of each note, and alias targets
 * with no function. Each finding is a failure or a warning tied to a line. All findings are
 * stable-sorted by line, so those on one line keep the order they were found in. passed turns
 * false if any finding failed. FormatCatalogueReport prints one line per finding, then a summary
 * whose counts it tallies from the findings.
 */
#include "tools/quillet/catalogue_check.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace {

std::string Qualified(const ApiFunction& f) { return std::string(f.module) + "." + std::string(f.name); }

// A common gloss shows as "* parameter", a gloss as "module.name parameter", a description as
// "module.name".
std::string NoteOwner(const ApiNote& note) {
  const std::string parameter(note.parameter);
  return note.kind == ApiNote::kCommonGloss ? "* " + parameter
                                            : std::string(note.module) + "." + std::string(note.name) +
                                                  (note.kind == ApiNote::kGloss ? " " + parameter : "");
}

bool Contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

// Whether a description says what the caller finds after the call: a register (eax, ax, al,
// edx:eax), st(0) for a floating-point result, or that nothing is returned.
bool SaysWhatIsReturned(std::string_view text) {
  // Plain substring tests: "ax" also matches eax and edx:eax.
  return Contains(text, "ax") || Contains(text, "al") || Contains(text, "st(0)") ||
         Contains(text, "\xB2\xBB\xB7\xB5\xBB\xD8") ||             // 不返回
         Contains(text, "\xCE\xDE\xB7\xB5\xBB\xD8\xD6\xB5");       // 无返回值
}

void CheckStack(const ApiFunction& f, std::vector<CatalogueFinding>& out) {
  // A stdcall variadic function is a failure on its own and skips the byte comparison.
  if (f.convention == CallingConvention::kStdcall && f.variadic) {
    out.push_back({true, f.line, Qualified(f) + ": a stdcall function cannot take \"...\""});
    return;
  }
  if (f.stackBytes < 0 || f.variadic) return;
  // Each slot is four bytes. Three one-slot parameters give 12, which must equal stackBytes.
  int slots = 0;
  for (const ApiParameter& p : f.parameters) slots += p.slots;
  if (slots * 4 != f.stackBytes) {
    out.push_back({true, f.line,
                   Qualified(f) + ": the parameters take " + std::to_string(slots * 4) + " bytes, the export " +
                       std::to_string(f.stackBytes)});
  }
}

void CheckNote(const ApiNote& note, const ApiCatalogue& catalogue, std::vector<CatalogueFinding>& out) {
  const bool description = note.kind == ApiNote::kDescription;
  // Length is measured with DisplayLength, not in bytes. Too long is a failure, while an unused
  // note is only a warning.
  const int longest = description ? kLongestDescription : kLongestGloss;
  const int length = DisplayLength(note.text);
  if (length > longest) {
    out.push_back({true, note.line,
                   NoteOwner(note) + ": " + std::to_string(length) + " characters, at most " +
                       std::to_string(longest)});
  }
  if (!note.used) {
    out.push_back({false, note.line, NoteOwner(note) + ": no function of the catalogue takes it"});
  }
  // The return-value and A/W pair checks apply only to descriptions.
  if (!description) return;
  if (!SaysWhatIsReturned(note.text)) {
    out.push_back({false, note.line, NoteOwner(note) + ": does not say what eax holds afterwards"});
  }
  // A pair's description belongs under the name without A or W, so that both halves share it.
  const std::string name(note.name);
  // A name of length one is skipped, so the base name is never empty. "FooA" looks for "FooW", and
  // if that exists in the note's own module, the warning suggests "Foo".
  if (name.size() > 1 && (name.back() == 'A' || name.back() == 'W')) {
    const std::string other = name.substr(0, name.size() - 1) + (name.back() == 'A' ? "W" : "A");
    const ApiFunction* pair = FindApiFunction(catalogue, note.module, other);
    if (pair != nullptr && pair->module == note.module) {
      out.push_back({false, note.line,
                     NoteOwner(note) + ": " + other + " does not share it; write it under " +
                         name.substr(0, name.size() - 1)});
    }
  }
}

}  // namespace

CatalogueCheck CheckApiCatalogue(const ApiCatalogue& catalogue) {
  CatalogueCheck check;
  // Problems the loader reported become failures unchanged.
  for (const CatalogueProblem& p : catalogue.problems) check.findings.push_back({true, p.line, p.message});
  for (const ApiFunction& f : catalogue.functions) {
    // Only prototyped functions are counted and stack-checked, but a description counts for any
    // function.
    if (f.hasPrototype) ++check.functions;
    if (!f.description.empty()) ++check.described;
    if (f.hasPrototype) CheckStack(f, check.findings);
  }
  for (const ApiNote& note : catalogue.notes) CheckNote(note, catalogue, check.findings);
  std::unordered_set<std::string> modules;
  // Modules come from every function, prototyped or not. Each alias target naming none of them is
  // a warning.
  for (const ApiFunction& f : catalogue.functions) modules.emplace(f.module);
  for (const ApiAlias& alias : catalogue.aliases) {
    for (const std::string& target : alias.targets) {
      if (!modules.count(target)) {
        check.findings.push_back({false, alias.line, "alias " + alias.pattern + ": no function of module " + target});
      }
    }
  }
  std::stable_sort(check.findings.begin(), check.findings.end(),
                   [](const CatalogueFinding& a, const CatalogueFinding& b) { return a.line < b.line; });
  for (const CatalogueFinding& f : check.findings) {
    if (f.failed) check.passed = false;
  }
  return check;
}

std::string FormatCatalogueReport(const CatalogueCheck& check) {
  std::string report = std::string(kApiCatalogueFileName) + "\n";
  int failed = 0;
  int warned = 0;
  for (const CatalogueFinding& f : check.findings) {
    (f.failed ? failed : warned) += 1;
    std::string number = std::to_string(f.line);
    // The number is padded with blanks to at least six characters, always with one blank after it:
    // "12" becomes "12    " and "1234567" becomes "1234567 ".
    number.resize(std::max<size_t>(number.size() + 1, 6), ' ');
    report += (f.failed ? "  FAIL line " : "  warn line ") + number + f.message + "\n";
  }
  report += std::to_string(check.functions) + " functions, " + std::to_string(check.described) + " described, " +
            std::to_string(failed) + " failed, " + std::to_string(warned) + " warnings: " +
            (check.passed ? "passed" : "FAILED") + "\n";
  return report;
}
