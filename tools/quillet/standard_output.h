// Writing to standard output. The first write that fails is said on standard error, and the command
// stops there: what it would print afterwards has nowhere to go.
#pragma once

#include <cstddef>
#include <string>

#include "tools/quillet/command.h"

// Writes the bytes: false after a failed write, whose reason is then on standard error. A closed
// pipe (the reader has gone, as `head` does once it has its lines) ends the command quietly.
bool WriteOutput(Console& console, const char* data, size_t size);

// Flushes standard output: kExitSuccess, or kExitFailure with the reason on standard error.
int FinishOutput(Console& console);

// WriteOutput and FinishOutput for a command that prints all it has at once.
int PrintAndFinish(Console& console, const std::string& text);
