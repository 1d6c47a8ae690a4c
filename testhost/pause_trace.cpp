/*
 * Reads a pause-trace text line by line into PauseStep records. Each step line fills EIP, the
 * eight general registers and EFLAGS from hex words. Each mem line adds an address and its bytes
 * to the latest step. Parsing stops at the first line that is neither form nor a note, and the
 * steps appended so far stay in the vector.
 */
#include "testhost/pause_trace.h"

#include <sstream>

namespace {

// Accepts one to eight hex digits of either case, so the value always fits in 32 bits; for example
// "1aF" gives 0x1AF.
bool Hex32(const std::string& word, uint32_t& value) {
  if (word.empty() || word.size() > 8) return false;
  value = 0;
  for (char c : word) {
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return false;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return true;
}

bool HexBytes(const std::string& word, std::vector<uint8_t>& bytes) {
  // Each byte takes exactly two digits, so odd lengths are refused: "0a1b" appends 0x0A and then
  // 0x1B.
  if (word.empty() || word.size() % 2 != 0) return false;
  for (size_t i = 0; i < word.size(); i += 2) {
    uint32_t value = 0;
    if (!Hex32(word.substr(i, 2), value)) return false;
    bytes.push_back(static_cast<uint8_t>(value));
  }
  return true;
}

}  // namespace

bool ParsePauseTrace(const std::string& text, std::vector<PauseStep>& steps, std::string& error) {
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string kind;
    // Blank lines are skipped, as are lines whose first word begins with ';'. A ';' later on a
    // line is just another word.
    if (!(words >> kind) || kind[0] == ';') continue;
    std::vector<std::string> values;
    for (std::string word; words >> word;) values.push_back(word);
    bool good = false;
    if (kind == "step" && values.size() == 10) {
      PauseStep step;
      good = Hex32(values[0], step.eip) && Hex32(values[9], step.eflags);
      for (int i = 0; i < 8 && good; ++i) good = Hex32(values[1 + i], step.general[i]);
      if (good) steps.push_back(step);
    } else if (kind == "mem" && values.size() == 2 && !steps.empty()) {
      uint32_t address = 0;
      std::vector<uint8_t> bytes;
      good = Hex32(values[0], address) && HexBytes(values[1], bytes);
      if (good) steps.back().memory.emplace_back(address, bytes);
    }
    if (!good) {
      error = "line " + std::to_string(number) + ": not a step, a mem line after a step, or a note";
      return false;
    }
  }
  return true;
}
