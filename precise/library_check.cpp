/*
 * Checks the precise library against the engine's forms and turns the result into a text report.
 * CheckPreciseLibrary walks the lines in file order and sends each marked line with a known,
 * first-seen key to CheckTemplate. It then records every form that has no line, and
 * FormatLibraryCheck prints the collected problems with a count of failures.
 */
#include "precise/library_check.h"

#include <set>
#include <string>

#include "precise/form.h"
#include "text/display_length.h"

namespace precise {

namespace {

// A warning is recorded like a failure but leaves passed as it was; only a failure clears it.
void Add(LibraryCheck& check, int line, const std::string& key, const std::string& problem, bool failure = true) {
  check.problems.push_back({line, key, problem, failure});
  if (failure) check.passed = false;
}

void CheckTemplate(LibraryCheck& check, const LibraryLine& line, const FormSpec& spec) {
  bool unclosed = false;
  const std::vector<std::string> names = PlaceholdersOf(line.templ, &unclosed);
  if (unclosed) Add(check, line.number, line.key, "a \"{\" without its \"}\"");
  if (line.templ.empty()) Add(check, line.number, line.key, "the template is empty");
  // Its length in characters, each placeholder counted as its two braces.
  int length = DisplayLength(line.templ);
  for (const std::string& name : names) {
    const int slot = SlotByName(name);
    if (slot < 0) {
      Add(check, line.number, line.key, "unknown placeholder {" + name + "}");
    } else if ((spec.slots & (1u << slot)) == 0) {
      Add(check, line.number, line.key, "placeholder {" + name + "} is not one this form fills");
    }
    // Subtracting each name leaves only its braces counted: a 12-character template holding {ab}
    // counts 10.
    length -= DisplayLength(name);
  }
  if (length > kLongestComment) {
    Add(check, line.number, line.key, "longer than " + std::to_string(kLongestComment) + " characters", false);
  }
  if (line.templ.find("\xB6\xD1\xD5\xBB") != std::string::npos) {  // 堆栈
    Add(check, line.number, line.key, "says \xB6\xD1\xD5\xBB where the style says \xD5\xBB", false);  // 堆栈 / 栈
  }
}

}  // namespace

LibraryCheck CheckPreciseLibrary(const PreciseLibrary& library) {
  LibraryCheck check;
  check.forms = AllForms().size();
  std::set<std::string> seen;
  for (const LibraryLine& line : library.lines) {
    if (!line.hasMarker) {
      Add(check, line.number, line.key, "no \"\xD7\xA2\xCA\xCD\xA3\xBA\" on the line");  // 注释：
      continue;
    }
    // A repeated key fails on every line after its first, matching the library's rule that the
    // first line of a key is used.
    if (!seen.insert(line.key).second) {
      Add(check, line.number, line.key, "the form has an earlier line; this one is never used");
      continue;
    }
    const FormSpec* spec = FindFormSpec(line.key);
    if (spec == nullptr) {
      Add(check, line.number, line.key, "no such form");
      continue;
    }
    CheckTemplate(check, line, *spec);
  }
  for (const FormSpec& spec : AllForms()) {
    if (library.Find(spec.key) == nullptr) Add(check, 0, spec.key, "no line for this form");
  }
  return check;
}

std::string FormatLibraryCheck(const LibraryCheck& check) {
  std::string report = std::string(kPreciseLibraryFileName) + "\n";
  size_t failures = 0;
  for (const LibraryProblem& p : check.problems) {
    // Failures are counted from the problems, so warnings are listed but not counted as failed.
    failures += p.failure ? 1 : 0;
    report += std::string(p.failure ? "  FAIL " : "  warn ") +
              (p.line > 0 ? "line " + std::to_string(p.line) : std::string("no line")) + "  " + p.key + ": " +
              p.problem + "\n";
  }
  report += std::to_string(check.forms) + " forms checked, " + std::to_string(failures) + " failed: " +
            (check.passed ? "passed" : "FAILED") + "\n";
  return report;
}

}  // namespace precise
