// Parsing a command's arguments: options by name, everything else positional.
#pragma once

#include <string>
#include <vector>

// A command's option: a flag (`flag` set) or an option with a value (`value` set). The value
// follows as the next argument or after "=" ("--encoding gbk", "--encoding=gbk").
struct Option {
  const char* name;
  std::string* value;
  bool* flag;
};

// Fills the options' targets and `positional` (at most `maxPositional` of them; "-" is
// positional, and "--" ends the options). False, with `problem` saying why, on an unknown
// option, a missing value, a value given to a flag or too many positional arguments.
bool ParseArguments(const std::vector<std::string>& arguments, const std::vector<Option>& options,
                    size_t maxPositional, std::vector<std::string>& positional, std::string& problem);

// Prints the problem and the command's usage line on standard error; returns the usage status.
struct Console;
struct Command;
int UsageError(Console& console, const Command& command, const std::string& problem);
