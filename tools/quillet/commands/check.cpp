// quillet check: the feature libraries against the keys the annotators look up. Prints a line
// per key (the line it resolves to and what is wrong with it) and fails when any key does not
// resolve to a line of its own with the comment marker. With --listing, also runs the engine
// over the instructions of the listings and reports what went into each placeholder; those
// findings are warnings and leave the exit status alone. Then lints the API catalogue of the
// same folder, when there is one.
#include <ostream>

#include "text/encoding.h"
#include "tools/quillet/arguments.h"
#include "tools/quillet/catalogue_check.h"
#include "tools/quillet/check.h"
#include "tools/quillet/listing_check.h"
#include "tools/quillet/commands.h"
#include "tools/quillet/inputs.h"
#include "tools/quillet/library_files.h"
#include "tools/quillet/listing_input.h"
#include "tools/quillet/precise_commands.h"
#include "tools/quillet/standard_output.h"

namespace {

const char* const kError = "\xB4\xED\xCE\xF3--";  // 错误--

// Feeds every instruction of each listing to the checker; false after the message of a listing
// that cannot be read or has an ill-formed line.
bool CheckListings(const ListingOptions& options, const std::vector<std::string>& files, ListingChecker& checker,
                   Console& console) {
  for (const std::string& file : files) {
    ListingOptions one = options;
    one.file = file;
    ListingInput listing(one, console);
    if (!listing.Open()) return false;
    const bool read = listing.ForEachLineText([&](ListingLineText& line) {
      checker.Add(line.text);
      return true;
    });
    if (!read) return false;
  }
  return true;
}

int RunCheck(const std::vector<std::string>& arguments, Console& console) {
  ListingOptions options;
  bool withListings = false;
  std::vector<std::string> files;
  std::string problem;
  bool precise = false;
  const std::vector<Option> table = {{"--libraries", &options.libraries, nullptr},
                                     {"--encoding", &options.encodingName, nullptr},
                                     {"--listing", nullptr, &withListings},
                                     {"--precise", nullptr, &precise}};
  if (!ParseArguments(arguments, table, static_cast<size_t>(-1), files, problem)) {
    return UsageError(console, kCheckCommand, problem);
  }
  if (!ParseListingArguments({"--encoding", options.encodingName}, ListingOptionTable(options), options, problem)) {
    return UsageError(console, kCheckCommand, problem);
  }
  if (!withListings && !files.empty()) return UsageError(console, kCheckCommand, "listing files without --listing");
  if (withListings && files.empty()) return UsageError(console, kCheckCommand, "--listing without a listing file");
  if (precise && withListings) return UsageError(console, kCheckCommand, "--precise takes no --listing");
  if (precise) return RunPreciseCheck(options, console);
  FeatureLibraries libraries;
  if (!LoadLibraries(options, libraries, console)) return kExitFailure;

  const CheckResult result = CheckLibraries(libraries);
  Text report = FormatCheckReport(result);
  // The API catalogue beside the libraries, when the folder has one. One that is there but cannot
  // be read fails the check.
  bool cataloguePassed = true;
  ApiCatalogue catalogue;
  Text folder;
  LibraryFolder(options, folder, console);  // a name LoadLibraries took
  const Text catalogueProblem = CatalogueFileProblem(folder);
  const FileRead catalogueRead = catalogueProblem.empty() ? LoadApiCatalogueFrom(folder, catalogue) : FileRead::kMissing;
  if (!catalogueProblem.empty()) {
    console.err << ForOutput(kError + catalogueProblem, options.encoding) << "\n";
    cataloguePassed = false;
  } else if (catalogueRead == FileRead::kRead) {
    const CatalogueCheck check = CheckApiCatalogue(catalogue);
    report += FormatCatalogueReport(check);
    cataloguePassed = check.passed;
  } else if (catalogueRead == FileRead::kTooLarge) {
    console.err << ForOutput(ApiCatalogueTooLargeText(), options.encoding) << "\n";
    cataloguePassed = false;
  }
  if (withListings) {
    ListingChecker checker(libraries);
    if (!CheckListings(options, files, checker, console)) return kExitFailure;
    report += FormatListingReport(checker.Findings());
  }
  if (PrintAndFinish(console, ForOutput(report, options.encoding)) != kExitSuccess) return kExitFailure;
  return result.passed && cataloguePassed ? kExitSuccess : kExitFailure;
}

}  // namespace

extern const Command kCheckCommand = {
    "check", "check [--libraries DIR] [--encoding gbk|utf8] [--listing FILE...] [--precise]", RunCheck};
