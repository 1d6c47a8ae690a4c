// quillet check: the feature libraries against the keys the annotators look up. Prints a line
// per key (the line it resolves to and what is wrong with it) and fails when any key does not
// resolve to a line of its own with the comment marker and the placeholders it is filled with.
#include <ostream>

#include "tools/check.h"
#include "tools/quillet/arguments.h"
#include "tools/quillet/commands.h"
#include "tools/quillet/inputs.h"
#include "tools/quillet/precise_commands.h"

namespace {

int RunCheck(const std::vector<std::string>& arguments, Console& console) {
  ListingOptions options;  // only --libraries; the report is printed in UTF-8
  std::vector<std::string> positional;
  std::string problem;
  bool precise = false;
  if (!ParseArguments(arguments, {{"--libraries", &options.libraries, nullptr}, {"--precise", nullptr, &precise}}, 0,
                      positional, problem)) {
    return UsageError(console, kCheckCommand, problem);
  }
  if (precise) return RunPreciseCheck(options, console);
  FeatureLibraries libraries;
  if (!LoadLibraries(options, libraries, console)) return kExitFailure;

  const CheckResult result = CheckLibraries(libraries);
  console.out << ForOutput(FormatCheckReport(result), options.encoding);
  console.out.flush();
  if (!console.out) return kExitFailure;
  return result.passed ? kExitSuccess : kExitFailure;
}

}  // namespace

extern const Command kCheckCommand = {"check", "check [--libraries DIR] [--precise]", RunCheck};
