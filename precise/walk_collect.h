// The precise walk reads ahead: it first steps down from the selected instruction exactly as the
// classic walk steps (same stop test, same limit), collecting the instructions, so that every
// one can then be commented with the whole function in view.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace precise {

constexpr int kPreciseWalkStepLimit = 6000;

struct CollectedWalk {
  std::vector<uint32_t> addresses;
  std::vector<std::string> texts;  // as the disassembler printed them
  bool stopped = false;            // the last instruction is the one whose text holds "ret"
};

// `stepDown` moves the selection one instruction down and reads it; false when there is nothing
// further down. The start instruction is never stop-tested.
CollectedWalk CollectWalk(uint32_t startAddress, const std::string& startText,
                          const std::function<bool(uint32_t& address, std::string& text)>& stepDown,
                          int stepLimit = kPreciseWalkStepLimit);

}  // namespace precise
