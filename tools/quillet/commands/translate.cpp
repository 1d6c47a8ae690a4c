// quillet translate: a listing in another host's dialect (--from x32dbg: x32dbg's text with note
// lines for its symbols; --from objdump: the output of objdump -d -M intel) printed in ours, so
// that the translation can be read and checked without a debugger. Instructions it cannot
// translate read "???" and are listed on standard error.
#include <ostream>

#include "tools/quillet/arguments.h"
#include "tools/quillet/commands.h"
#include "tools/quillet/inputs.h"
#include "tools/quillet/translated_input.h"
#include "translate/listing_translation.h"

namespace {

int RunTranslate(const std::vector<std::string>& arguments, Console& console) {
  std::string from;
  std::vector<std::string> positional;
  std::string problem;
  if (!ParseArguments(arguments, {{"--from", &from, nullptr}}, 1, positional, problem)) {
    return UsageError(console, kTranslateCommand, problem);
  }
  translate::HostDialect dialect;
  if (!translate::HostDialectNamed(from, dialect)) {
    return UsageError(console, kTranslateCommand, from.empty() ? "--from is missing" : "unknown --from '" + from + "'");
  }
  const std::string file = positional.empty() ? std::string() : positional[0];
  std::string bytes;
  if (!ReadInputBytes(file, console, bytes)) {
    console.err << "quillet: cannot read " << (file.empty() || file == "-" ? "standard input" : file) << "\n";
    return kExitFailure;
  }
  translate::TranslationReport report;
  console.out << translate::TranslateListing(bytes, dialect, report);
  console.out.flush();
  if (!report.unknown.empty()) {
    console.err << "quillet translate: " << report.unknown.size() << " of " << report.instructions
                << " instructions not translated (shown as \"?\?\?\"):\n";
    for (const std::string& line : report.unknown) console.err << "  " << line << "\n";
  }
  return console.out ? kExitSuccess : kExitFailure;
}

}  // namespace

extern const Command kTranslateCommand = {"translate", "translate --from x32dbg|objdump [FILE]", RunTranslate};
