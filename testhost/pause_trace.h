// A trace of pauses for the live commentary: at each step the registers the host shows and the
// memory the instruction at EIP reads. A text file, one item a line:
//
//   ; a note
//   step EIP EAX ECX EDX EBX ESP EBP ESI EDI EFLAGS     (ten hex numbers)
//   mem ADDRESS HEXBYTES                                 (bytes of memory, lowest address first)
//
// A "mem" line belongs to the step above it. The debugged program's memory at a step is every
// "mem" line up to that step, a later one winning; anything else cannot be read.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct PauseStep {
  uint32_t eip = 0;
  uint32_t general[8] = {};  // EAX, ECX, EDX, EBX, ESP, EBP, ESI, EDI
  uint32_t eflags = 0;
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> memory;
};

// False with a message naming the line when the text is not such a trace.
bool ParsePauseTrace(const std::string& text, std::vector<PauseStep>& steps, std::string& error);
