/*
 * Splits a command's arguments into options, matched by exact name against the command's Option
 * list, and positional arguments, writing each option's value or flag through the pointers its
 * Option holds. ParseArguments stops at the first problem, so targets set before it keep their
 * values. UsageError then prints that problem with the command's synopsis and returns kExitUsage.
 */
#include "tools/quillet/arguments.h"

#include <ostream>

#include "tools/quillet/command.h"

namespace {

const Option* FindOption(const std::vector<Option>& options, const std::string& name) {
  for (const Option& option : options) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

}  // namespace

bool ParseArguments(const std::vector<std::string>& arguments, const std::vector<Option>& options,
                    size_t maxPositional, std::vector<std::string>& positional, std::string& problem) {
  positional.clear();
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An argument shorter than two bytes or not starting with '-' is positional, so "-" and "" are
    // positional; after "--", every argument is.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      positional.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // The name is everything before the first '='. With no '=', find gives npos and substr takes
    // the whole argument: "--encoding=gbk" gives name "--encoding" and value "gbk".
    const size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const Option* option = FindOption(options, name);
    if (option == nullptr) {
      problem = "unknown option '" + name + "'";
      return false;
    }
    // A flag takes no value. Otherwise the value comes after '=' or else is the next argument,
    // whatever it looks like, consumed by advancing i. A repeated option keeps its last value.
    if (option->flag != nullptr) {
      if (equals != std::string::npos) {
        problem = "option '" + name + "' takes no value";
        return false;
      }
      *option->flag = true;
    } else if (equals != std::string::npos) {
      *option->value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      *option->value = arguments[++i];
    } else {
      problem = "option '" + name + "' needs a value";
      return false;
    }
  }
  // The count is checked only after every option is read, so an option problem is reported first.
  // The problem names the first extra argument: with maxPositional 1 and positional {"a", "b"}, it
  // names "b".
  if (positional.size() > maxPositional) {
    problem = "unexpected argument '" + positional[maxPositional] + "'";
    return false;
  }
  return true;
}

int UsageError(Console& console, const Command& command, const std::string& problem) {
  console.err << "quillet " << command.name << ": " << problem << "\n"
              << "usage: quillet " << command.synopsis << "\n";
  return kExitUsage;
}
