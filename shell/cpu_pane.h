// The host's CPU disassembler pane as the walk sees it: its selection, read from the pane's
// descriptor, and the instruction there, disassembled by the host.
#pragma once

#include <cstdint>

#include "text/text.h"
#include "walk/walk.h"

// sel0 of the CPU disassembler pane, or 0 when the host has no such pane.
uint32_t CpuSelectionStart();

// The host's text of the first instruction of the pane's selection; empty when there is no pane,
// no selection or no code at the address.
Text DisassembleAtCpuSelection();

// Steps with the Down key and sets the pane back with _Setcpu.
class CpuPane : public WalkPane {
 public:
  uint32_t SelectedAddress() override;
  Text SelectedInstruction() override;
  bool StepDown() override;
  void ReturnTo(uint32_t address) override;
};
