// quillet check: the feature libraries against the keys the annotators look up. Prints a line
// per key (the line it resolves to and what is wrong with it) and fails when any key does not
// resolve to a line of its own with the comment marker and the placeholders it is filled with.
// Then lints the API catalogue of the same folder, when there is one.
#include <ostream>

#include "tools/check.h"
#include "tools/listing/cp936.h"
#include "tools/quillet/arguments.h"
#include "tools/quillet/catalogue_check.h"
#include "tools/quillet/commands.h"
#include "tools/quillet/inputs.h"

namespace {

int RunCheck(const std::vector<std::string>& arguments, Console& console) {
  ListingOptions options;  // only --libraries; the report is printed in UTF-8
  std::vector<std::string> positional;
  std::string problem;
  if (!ParseArguments(arguments, {{"--libraries", &options.libraries, nullptr}}, 0, positional, problem)) {
    return UsageError(console, kCheckCommand, problem);
  }
  FeatureLibraries libraries;
  if (!LoadLibraries(options, libraries, console)) return kExitFailure;

  const CheckResult result = CheckLibraries(libraries);
  console.out << ForOutput(FormatCheckReport(result), options.encoding);
  // The API catalogue beside the libraries, when the folder has one.
  bool cataloguePassed = true;
  ApiCatalogue catalogue;
  Text folder = LibraryFolderBesideExecutable();
  if (!options.libraries.empty()) Utf8ToCp936Strict(options.libraries, folder);  // checked by LoadLibraries
  if (LoadApiCatalogueFrom(folder, catalogue)) {
    const CatalogueCheck check = CheckApiCatalogue(catalogue);
    console.out << ForOutput(FormatCatalogueReport(check), options.encoding);
    cataloguePassed = check.passed;
  }
  console.out.flush();
  if (!console.out) return kExitFailure;
  return result.passed && cataloguePassed ? kExitSuccess : kExitFailure;
}

}  // namespace

extern const Command kCheckCommand = {"check", "check [--libraries DIR]", RunCheck};
