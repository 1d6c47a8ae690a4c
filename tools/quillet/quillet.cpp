/*
 * Dispatches the tool's arguments. With no arguments it prints usage on standard error; help and
 * --version print on standard output; otherwise the first argument picks a command from the table,
 * and that command gets the remaining arguments.
 */
#include "tools/quillet/quillet.h"

#include <ostream>
#include <sstream>

#include "tools/quillet/commands.h"
#include "tools/quillet/standard_output.h"

namespace {

#define QUILLET_COMMAND_ENTRY(name) &name,
// Built from the QUILLET_COMMANDS list, one pointer per entry in the list's order, which is also
// the order of the usage lines and of name matching.
const Command* const kCommands[] = {QUILLET_COMMANDS(QUILLET_COMMAND_ENTRY)};
#undef QUILLET_COMMAND_ENTRY

void PrintUsage(std::ostream& stream) {
  stream << "usage:\n";
  for (const Command* command : kCommands) stream << "  quillet " << command->synopsis << "\n";
  stream << "  quillet --version\n";
}

bool IsHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

// "--help" among a command's options (before a "--").
bool AsksForHelp(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    // Arguments after "--" are the command's operands, so a "-h" there does not ask for help.
    if (argument == "--") return false;
    if (IsHelp(argument)) return true;
  }
  return false;
}

}  // namespace

int RunQuillet(const std::vector<std::string>& arguments, Console& console) {
  if (arguments.empty()) {
    PrintUsage(console.err);
    return kExitUsage;
  }
  if (IsHelp(arguments[0]) || arguments[0] == "help") {
    std::ostringstream usage;
    PrintUsage(usage);
    return PrintAndFinish(console, usage.str());
  }
  if (arguments[0] == "--version") return PrintAndFinish(console, std::string("quillet ") + QUILLET_VERSION + "\n");
  for (const Command* command : kCommands) {
    if (arguments[0] != command->name) continue;
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    // Help is answered before the command runs, so the synopsis is printed even when the other
    // options are invalid.
    if (AsksForHelp(rest)) return PrintAndFinish(console, std::string("usage: quillet ") + command->synopsis + "\n");
    return command->run(rest, console);
  }
  console.err << "quillet: unknown command '" << arguments[0] << "'\n";
  PrintUsage(console.err);
  return kExitUsage;
}
