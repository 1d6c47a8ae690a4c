// The tool `quillet` as a function: arguments (without the program name, UTF-8) in, exit status out.
#pragma once

#include <string>
#include <vector>

#include "tools/quillet/command.h"

int RunQuillet(const std::vector<std::string>& arguments, Console& console);
