// quillet check: the feature libraries against the keys the annotators look up. Prints a line
// per key (the line it resolves to and what is wrong with it) and fails when any key does not
// resolve to a line of its own with the comment marker. With --listing, also runs the engine
// over the instructions of the listings and reports what went into each placeholder; those
// findings are warnings and leave the exit status alone. Then lints the API catalogue of the
// same folder, when there is one.
#include "tools/quillet/arguments.h"
#include "tools/quillet/commands.h"
#include "tools/quillet/engine.h"
#include "tools/quillet/inputs.h"

namespace {

int RunCheck(const std::vector<std::string>& arguments, Console& console) {
  ListingOptions options;
  bool withListings = false;
  std::vector<std::string> files;
  std::string problem;
  const std::vector<Option> table = {{"--libraries", &options.libraries, nullptr},
                                     {"--encoding", &options.encodingName, nullptr},
                                     {"--listing", nullptr, &withListings},
                                     {"--precise", nullptr, &options.precise}};
  if (!ParseArguments(arguments, table, static_cast<size_t>(-1), files, problem)) {
    return UsageError(console, kCheckCommand, problem);
  }
  if (!ParseListingArguments({"--encoding", options.encodingName}, ListingOptionTable(options), options, problem)) {
    return UsageError(console, kCheckCommand, problem);
  }
  if (!withListings && !files.empty()) return UsageError(console, kCheckCommand, "listing files without --listing");
  if (withListings && files.empty()) return UsageError(console, kCheckCommand, "--listing without a listing file");
  if (options.precise && withListings) return UsageError(console, kCheckCommand, "--precise takes no --listing");
  const std::unique_ptr<Engine> engine = LoadEngine(options, console, EngineUse::kCheck);
  if (!engine) return kExitFailure;
  return engine->Check(files);
}

}  // namespace

extern const Command kCheckCommand = {
    "check", "check [--libraries DIR] [--encoding gbk|utf8] [--listing FILE...] [--precise]", RunCheck};
