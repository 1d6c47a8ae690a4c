// quillet annotate: the engine's comment for every instruction of a listing, one line each, in
// the output window's format. No walk rules: every line is printed, none ends the run.
#include <cstdio>
#include <ostream>

#include "engine/annotate.h"
#include "tools/quillet/commands.h"
#include "tools/quillet/inputs.h"

namespace {

// The window's address column: eight upper-case hex digits.
Text LineAddress(uint32_t address) {
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(address));
  return digits;
}

int RunAnnotate(const std::vector<std::string>& arguments, Console& console) {
  ListingOptions options;
  std::string problem;
  if (!ParseListingArguments(arguments, ListingOptionTable(options), options, problem)) {
    return UsageError(console, kAnnotateCommand, problem);
  }
  FeatureLibraries libraries;
  if (!LoadLibraries(options, libraries, console)) return kExitFailure;
  std::vector<ListingLine> lines;
  if (!ReadListing(options, lines, console)) return kExitFailure;

  static const Text kSeparator = "  ";
  static const Text kLineEnd = "\r\n";
  Text output;
  for (ListingLine& line : lines) {
    const Text comment = AnnotateInstruction(line.text, libraries);
    output += LineAddress(line.address) + kSeparator;
    if (!options.brief) output += line.text + kSeparator;
    output += comment + kLineEnd;
  }
  console.out << ForOutput(output, options.encoding);
  console.out.flush();
  return console.out ? kExitSuccess : kExitFailure;
}

}  // namespace

extern const Command kAnnotateCommand = {
    "annotate", "annotate [--libraries DIR] [--brief] [--encoding gbk|utf8] [FILE]", RunAnnotate};
