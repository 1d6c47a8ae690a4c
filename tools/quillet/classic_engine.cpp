// The classic engine in the tool: the six feature libraries as the module loads them, a comment
// for each line on its own, and the libraries' check with the API catalogue beside them.
#include <ostream>

#include "engine/annotate.h"
#include "libraries/api_catalogue.h"
#include "libraries/feature_library.h"
#include "tools/quillet/catalogue_check.h"
#include "tools/quillet/check.h"
#include "tools/quillet/engine.h"
#include "tools/quillet/library_files.h"
#include "tools/quillet/listing_check.h"
#include "tools/quillet/listing_input.h"
#include "tools/quillet/standard_output.h"
#include "walk/line_output.h"

namespace {

const char* const kError = "\xB4\xED\xCE\xF3--";  // 错误--

// Lines collected in the format --brief chooses, printed once the walk is over.
struct CollectedLines : LineTarget {
  explicit CollectedLines(bool full) : full(full) {}
  bool FullFormatSelected() override { return full; }
  void AppendLine(const Text& line) override { text += line; }
  bool full;
  Text text;
};

// Loads the six libraries as the module does. A missing library prints its message on standard
// error (in the output encoding, ending with a line feed), and so does one that is a directory or
// cannot be read, or is too large: false.
bool LoadLibraries(const Text& folder, const ListingOptions& options, FeatureLibraries& libraries, Console& console) {
  const Text problem = FeatureLibraryFileProblem(folder);
  if (!problem.empty()) {
    console.err << ForOutput(problem, options.encoding) << "\n";
    return false;
  }
  const int missing = LoadFeatureLibrariesFrom(folder, libraries);
  if (missing >= 0) {
    console.err << ForOutput(kLibraryFiles[missing].missingMessage, options.encoding) << "\n";
    return false;
  }
  for (int i = 0; i < kLibraryCount; ++i) {
    if (!libraries[i].tooLarge) continue;
    console.err << ForOutput(FeatureLibraryTooLargeMessage(i), options.encoding) << "\n";
    return false;
  }
  return true;
}

// The API catalogue beside the libraries, when the folder has one, checked into `report`. One that
// is there but cannot be read, or is too large, fails the check.
bool CheckCatalogue(const Text& folder, const ListingOptions& options, Text& report, Console& console) {
  const Text problem = CatalogueFileProblem(folder);
  if (!problem.empty()) {
    console.err << ForOutput(kError + problem, options.encoding) << "\n";
    return false;
  }
  ApiCatalogue catalogue;
  const FileRead read = LoadApiCatalogueFrom(folder, catalogue);
  if (read == FileRead::kRead) {
    const CatalogueCheck check = CheckApiCatalogue(catalogue);
    report += FormatCatalogueReport(check);
    return check.passed;
  }
  if (read == FileRead::kTooLarge) {
    console.err << ForOutput(ApiCatalogueTooLargeText(), options.encoding) << "\n";
    return false;
  }
  return true;
}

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

class ClassicEngine : public Engine {
 public:
  ClassicEngine(const Text& folder, const ListingOptions& options, Console& console)
      : folder_(folder), options_(options), console_(console) {}

  bool Load() { return LoadLibraries(folder_, options_, libraries_, console_); }

  bool AnnotateLine(const ListingLineView& line, OutputPiece& out) override {
    // The engine may rewrite the text it is given; the line is printed as it leaves it.
    text_.assign(line.text);
    const Text comment = AnnotateInstruction(text_, libraries_);
    return AppendWalkLine(out, line.address, text_, comment, !options_.brief, options_.encoding, console_);
  }

  Text Walk(WalkPane& pane, bool fullFormat) override {
    CollectedLines collected(fullFormat);
    LineOutput output(collected);
    WalkFunction(pane, output, libraries_);
    return collected.text;
  }

  int Check(const std::vector<std::string>& listings) override {
    const CheckResult result = CheckLibraries(libraries_);
    Text report = FormatCheckReport(result);
    const bool cataloguePassed = CheckCatalogue(folder_, options_, report, console_);
    if (!listings.empty()) {
      ListingChecker checker(libraries_);
      if (!CheckListings(options_, listings, checker, console_)) return kExitFailure;
      report += FormatListingReport(checker.Findings());
    }
    if (PrintAndFinish(console_, ForOutput(report, options_.encoding)) != kExitSuccess) return kExitFailure;
    return result.passed && cataloguePassed ? kExitSuccess : kExitFailure;
  }

 private:
  const Text folder_;
  const ListingOptions& options_;
  Console& console_;
  FeatureLibraries libraries_;
  Text text_;  // the line being annotated, its room kept from line to line
};

}  // namespace

std::unique_ptr<Engine> LoadClassicEngine(const Text& folder, const ListingOptions& options, Console& console) {
  auto engine = std::make_unique<ClassicEngine>(folder, options, console);
  if (!engine->Load()) return nullptr;
  return engine;
}
