#include "tools/quillet/quillet.h"

#include <ostream>

#include "tools/quillet/commands.h"

namespace {

#define QUILLET_COMMAND_ENTRY(name) &name,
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
    PrintUsage(console.out);
    return kExitSuccess;
  }
  if (arguments[0] == "--version") {
    console.out << "quillet " << QUILLET_VERSION << "\n";
    return kExitSuccess;
  }
  for (const Command* command : kCommands) {
    if (arguments[0] != command->name) continue;
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (AsksForHelp(rest)) {
      console.out << "usage: quillet " << command->synopsis << "\n";
      return kExitSuccess;
    }
    return command->run(rest, console);
  }
  console.err << "quillet: unknown command '" << arguments[0] << "'\n";
  PrintUsage(console.err);
  return kExitUsage;
}
