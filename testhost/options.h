// The test host's options. Each file that adds options keeps its own table and registers it:
//
//   const Option kMyOptions[] = {{"--thing", 1, true, RunThing, "N  what it does"}, ...};
//   const bool registered = RegisterOptions(kMyOptions);
//
// Options run in the order given. Before the first option that needs the module, the host loads
// it and calls _ODBG_Plugindata and _ODBG_Plugininit; options that set the host up therefore
// take effect for loading only when they come first. --help prints every option with its help.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using OptionValues = std::vector<std::string>;  // UTF-8

constexpr int kValueList = -1;  // every following argument up to the next "--" option

struct Option {
  const char* name;  // with the leading dashes
  int valueCount;    // a fixed number of values, or kValueList
  bool needsModule;  // loads and initialises the module first; messages are handled after it
  void (*run)(const OptionValues& values);
  // What --help prints after the name: the values first when there are any ("N,TEXT  what it
  // does"), then what the option does.
  const char* help = nullptr;
};

bool RegisterOptions(const Option* options, size_t count);
template <size_t N>
bool RegisterOptions(const Option (&options)[N]) {
  return RegisterOptions(options, N);
}

// Reports a wrong argument on standard error and ends the test host with exit code 2.
[[noreturn]] void UsageError(const std::string& message);

// Parses a number: decimal, or hex with 0x; false when it is not one.
bool ParseNumber(const std::string& text, long long& value);
// Parses an address: hex digits with or without 0x.
bool ParseAddress(const std::string& text, uint32_t& value);
// Both of the above, ending the test host with a usage error when the text is not one.
int NumberValue(const std::string& option, const std::string& text);
uint32_t AddressValue(const std::string& option, const std::string& text);
// Splits "A,B" at commas.
std::vector<std::string> SplitCommas(const std::string& text);

// Runs the options of the command line in order; returns the test host's exit code.
int RunCommandLine(const std::vector<std::string>& arguments);
