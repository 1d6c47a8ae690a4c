// quillet hex: the bytes that HexTextToBytes makes of a text, as hex pairs or as they are.
#include <cstdio>
#include <ostream>

#include "dump/hex.h"
#include "tools/quillet/arguments.h"
#include "tools/quillet/commands.h"
#include "tools/quillet/standard_output.h"

namespace {

int RunHex(const std::vector<std::string>& arguments, Console& console) {
  bool raw = false;
  std::vector<std::string> positional;
  std::string problem;
  if (!ParseArguments(arguments, {{"--raw", nullptr, &raw}}, 1, positional, problem)) {
    return UsageError(console, kHexCommand, problem);
  }
  if (positional.empty()) return UsageError(console, kHexCommand, "TEXT is missing");

  // TEXT's bytes as the tool received them, without conversion.
  const Bytes bytes = HexTextToBytes(positional[0]);
  std::string output;
  if (raw) {
    output.assign(bytes.begin(), bytes.end());
  } else {
    for (size_t i = 0; i < bytes.size(); ++i) {
      char pair[4];
      std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : " %02X", bytes[i]);
      output += pair;
    }
    output += "\r\n";
  }
  return PrintAndFinish(console, output);
}

}  // namespace

extern const Command kHexCommand = {"hex", "hex [--raw] TEXT", RunHex};
