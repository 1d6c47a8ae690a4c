// The host's CPU disassembler pane as the walk's pane: read through the host port, stepped with
// the Down key and set back with _Setcpu.
#pragma once

#include <cstdint>

#include "walk/walk.h"

class CpuPane : public WalkPane {
 public:
  uint32_t SelectedAddress() override;
  Text SelectedInstruction() override;
  bool StepDown() override;
  void ReturnTo(uint32_t address) override;
};
