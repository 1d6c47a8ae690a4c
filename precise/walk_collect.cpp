/*
 * Collects the start instruction, then each one stepDown reads, into parallel address and text
 * lists. It stops when stepDown fails, when IsWalkStop accepts a stepped text, or after stepLimit
 * steps, so the lists hold at most stepLimit + 1 entries; `stopped` is set only by the stop test.
 */
#include "precise/walk_collect.h"

#include "precise/function_split.h"

namespace precise {

CollectedWalk CollectWalk(uint32_t startAddress, const std::string& startText,
                          const std::function<bool(uint32_t& address, std::string& text)>& stepDown, int stepLimit) {
  CollectedWalk walk;
  walk.addresses.push_back(startAddress);
  walk.texts.push_back(startText);
  for (int step = 1; step <= stepLimit; ++step) {
    uint32_t address = 0;
    std::string text;
    if (!stepDown(address, text)) break;
    walk.addresses.push_back(address);
    walk.texts.push_back(text);
    if (IsWalkStop(text)) {
      walk.stopped = true;
      break;
    }
  }
  return walk;
}

}  // namespace precise
