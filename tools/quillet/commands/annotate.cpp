// quillet annotate: the engine's comment for every instruction of a listing, one line each, in
// the output window's format. No walk rules: every line is printed, none ends the run.
#include <ostream>

#include "engine/annotate.h"
#include "tools/quillet/commands.h"
#include "tools/quillet/inputs.h"
#include "walk/line_output.h"

namespace {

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

  Text output;
  for (ListingLine& line : lines) {
    const Text comment = AnnotateInstruction(line.text, libraries);
    output += FormatWalkLine(line.address, line.text, comment, !options.brief);
  }
  console.out << ForOutput(output, options.encoding);
  console.out.flush();
  return console.out ? kExitSuccess : kExitFailure;
}

}  // namespace

extern const Command kAnnotateCommand = {
    "annotate", "annotate [--libraries DIR] [--brief] [--encoding gbk|utf8] [FILE]", RunAnnotate};
