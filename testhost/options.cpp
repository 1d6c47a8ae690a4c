/*
 * Keeps every option in one registry, which each file fills from its own table during static
 * initialisation. It turns the command line into a list of steps and runs them in order, parsing
 * numbers by hand rather than with the C library. Every argument is read and checked before any
 * step runs. Steps that need the module start it first and have messages pumped after them. Any
 * run other than --help ends by starting the module.
 */
#include "testhost/options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "testhost/module_loader.h"

namespace {

// A function-local static, so tables registered from other files' static initialisers find it
// constructed, whatever order those files initialise in.
std::vector<const Option*>& Registry() {
  static std::vector<const Option*> options;
  return options;
}

const Option* FindOption(const std::string& name) {
  for (const Option* option : Registry()) {
    if (name == option->name) return option;
  }
  return nullptr;
}

bool IsOptionName(const std::string& argument) { return argument.size() > 2 && argument.compare(0, 2, "--") == 0; }

// Every option with its help, by name.
void PrintHelp() {
  std::vector<const Option*> options = Registry();
  std::sort(options.begin(), options.end(),
            [](const Option* a, const Option* b) { return std::string(a->name) < b->name; });
  for (const Option* option : options) {
    const std::string help = option->help != nullptr ? option->help : "";
    // Two spaces after an option without values line its description up the way the two spaces
    // after the values do in "N  what it does".
    std::printf("%s%s%s\n", option->name, option->valueCount == 0 ? "  " : " ", help.c_str());
  }
}

}  // namespace

bool RegisterOptions(const Option* options, size_t count) {
  for (size_t i = 0; i < count; ++i) Registry().push_back(&options[i]);
  return true;
}

void UsageError(const std::string& message) {
  std::fprintf(stderr, "testhost: %s\n", message.c_str());
  std::fflush(stderr);
  std::exit(2);
}

namespace {

// Digits of `text` from `start` in `base`; false when there are none or another character.
// (The C library's conversions are avoided: their first use allocates, which would blur the
// heap measure around the module.)
bool ParseDigits(const std::string& text, size_t start, int base, unsigned long long& value) {
  if (start >= text.size()) return false;
  value = 0;
  for (size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    // Any other character becomes 99, which no base accepts; in base 10 the letters fail the same
    // way.
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
    if (digit >= base) return false;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    // Checked after each digit, so the running value stays far from overflowing 64 bits: "0x1F"
    // gives 1, then 1*16+15 = 31, while "4294967296" fails at its last digit.
    if (value > 0xFFFFFFFFull) return false;
  }
  return true;
}

bool HasHexPrefix(const std::string& text) { return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'); }

}  // namespace

bool ParseNumber(const std::string& text, long long& value) {
  const bool negative = !text.empty() && text[0] == '-';
  const std::string body = negative ? text.substr(1) : text;
  unsigned long long magnitude = 0;
  const bool hex = HasHexPrefix(body);
  if (!ParseDigits(body, hex ? 2 : 0, hex ? 16 : 10, magnitude)) return false;
  value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
  return true;
}

bool ParseAddress(const std::string& text, uint32_t& value) {
  const bool hex = HasHexPrefix(text);
  unsigned long long parsed = 0;
  // At most 8 digits after any prefix, and the digits are always hex: "401000" is 0x401000, while
  // "123456789" is rejected.
  if (text.size() - (hex ? 2 : 0) > 8 || !ParseDigits(text, hex ? 2 : 0, 16, parsed)) return false;
  value = static_cast<uint32_t>(parsed);
  return true;
}

int NumberValue(const std::string& option, const std::string& text) {
  long long value = 0;
  if (!ParseNumber(text, value)) UsageError(option + ": not a number: " + text);
  return static_cast<int>(value);
}

uint32_t AddressValue(const std::string& option, const std::string& text) {
  uint32_t value = 0;
  if (!ParseAddress(text, value)) UsageError(option + ": not an address: " + text);
  return value;
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    // Every comma yields a part, empty ones included: "A,,B" gives three parts, "" gives one empty
    // part, and "1," gives "1" and "".
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

int RunCommandLine(const std::vector<std::string>& arguments) {
  struct Step {
    const Option* option;
    OptionValues values;
  };
  if (arguments.size() == 1 && arguments[0] == "--help") {
    PrintHelp();
    return 0;
  }
  // Read everything first, so that a wrong argument stops the host before the module runs.
  std::vector<Step> steps;
  for (size_t i = 0; i < arguments.size();) {
    const Option* option = FindOption(arguments[i]);
    if (option == nullptr) UsageError("unknown option: " + arguments[i]);
    Step step{option, {}};
    ++i;
    // A list takes arguments up to the next option name; a fixed count takes the next arguments
    // whatever they look like.
    if (option->valueCount == kValueList) {
      while (i < arguments.size() && !IsOptionName(arguments[i])) step.values.push_back(arguments[i++]);
    } else {
      for (int k = 0; k < option->valueCount; ++k) {
        if (i >= arguments.size()) UsageError(std::string(option->name) + ": value missing");
        step.values.push_back(arguments[i++]);
      }
    }
    steps.push_back(step);
  }
  for (const Step& step : steps) {
    if (step.option->needsModule) {
      EnsureModuleStarted();
      step.option->run(step.values);
      AfterModuleCall();
    } else {
      step.option->run(step.values);
    }
  }
  // The module is loaded and initialised even when no step needed it, so a command line of setup
  // options alone still starts it.
  EnsureModuleStarted();
  return 0;
}
