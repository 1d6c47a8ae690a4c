// The command-line tool run in-process, as the unit tests call it.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "tools/quillet/quillet.h"

struct ToolRun {
  int status;
  std::string out, err;
};

// The tool run on the arguments, with `input` as standard input.
inline ToolRun Quillet(const std::vector<std::string>& arguments, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  Console console{in, out, err};
  const int status = RunQuillet(arguments, console);
  return {status, out.str(), err.str()};
}
