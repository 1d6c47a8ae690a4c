// One command of the tool `quillet`: its name, its usage line and the function that runs it.
#pragma once

#include <cstdio>
#include <iosfwd>
#include <string>
#include <vector>

// The standard streams a command reads and writes; tests give it string streams.
struct Console {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  // Standard input and output as C streams, when the tool runs as a program: read and written
  // there, so that a read error shows (`in` would take it for the end) and a failed write says
  // why (on Windows the C++ stream leaves no word of it). Null: `in` and `out` are used.
  std::FILE* inFile = nullptr;
  std::FILE* outFile = nullptr;
};

// Exit statuses of every command.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;  // a missing library, an unreadable or ill-formed input, a failed write
constexpr int kExitUsage = 2;    // wrong arguments

struct Command {
  const char* name;
  const char* synopsis;  // the usage line after "quillet "
  // Runs the command on the arguments after its name and returns the exit status.
  int (*run)(const std::vector<std::string>& arguments, Console& console);
};
