// quillet walk: the function-body walk with a listing as the memory, written as the output
// window's lines: from the start line down to the first instruction whose text holds "ret".
#include <ostream>

#include "listing/listing_pane.h"
#include "tools/quillet/commands.h"
#include "tools/quillet/engine.h"
#include "tools/quillet/inputs.h"
#include "tools/quillet/standard_output.h"
#include "tools/quillet/walk_lines.h"

namespace {

// 1 to 8 hex digits, with or without "0x".
bool ParseStartAddress(const std::string& text, uint32_t& address) {
  const bool prefixed = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  return ParseListingAddress(prefixed ? text.substr(2) : text, address);
}

// Whether --start appears among the options (so that an empty value is not taken for none).
bool StartGiven(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--") return false;
    if (argument == "--start" || argument.rfind("--start=", 0) == 0) return true;
  }
  return false;
}

int RunWalk(const std::vector<std::string>& arguments, Console& console) {
  ListingOptions options;
  std::string start;
  std::vector<Option> table = ListingOptionTable(options);
  table.push_back({"--start", &start, nullptr});
  std::string problem;
  if (!ParseListingArguments(arguments, table, options, problem)) return UsageError(console, kWalkCommand, problem);
  const bool startGiven = StartGiven(arguments);
  uint32_t startAddress = 0;
  if (startGiven && !ParseStartAddress(start, startAddress)) {
    return UsageError(console, kWalkCommand, "the start address '" + start + "' is not 1 to 8 hex digits");
  }
  const std::unique_ptr<Engine> engine = LoadEngine(options, console);
  if (!engine) return kExitFailure;
  // An engine that notes lines sees every line of the listing, also outside the walk's reach.
  std::vector<ListingLine> lines;
  const bool read = ReadWalkLines(options, startGiven, startAddress, lines, console, [&](const ListingLine& line) {
    if (engine->NotesLines()) engine->NoteLine(line.address, line.text);
  });
  if (!read) return kExitFailure;
  ListingPane pane(lines, 0);
  return PrintAndFinish(console, ForOutput(engine->Walk(pane, !options.brief), options.encoding));
}

}  // namespace

extern const Command kWalkCommand = {
    "walk", "walk [--libraries DIR] [--brief] [--encoding gbk|utf8] [--from x32dbg|objdump] [--precise] [--start ADDRESS] [FILE]", RunWalk};
