// What the test host plays: the debugged program's memory and disassembly (a listing), the
// status, the two panes of the CPU window and the answers to the module's message boxes.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "listing/listing.h"

// A pane descriptor as the host keeps it: at least as large as the host's record, zero-filled
// but for the fields the module reads.
struct Pane {
  std::vector<uint8_t> descriptor = std::vector<uint8_t>(1024, 0);
  bool present = true;     // false: _Plugingetvalue answers 0 for this pane
  bool selectionSet = false;  // set by an option; otherwise follows the listing's first line
};

struct PendingName {
  uint32_t address;
  int type;
  std::string text;  // code page 936
};

struct HostState {
  std::vector<ListingLine> listing;
  int status = 3;  // a program is loaded and paused
  Pane cpu;
  Pane dump;
  bool focus = true;
  int version = 110;
  std::deque<std::string> answers;  // yes / no / ok ..., in order
  std::vector<PendingName> pendingNames;
  std::map<uint32_t, std::string> comments;  // merged comments by address, as the host shows them
  uint32_t cpuThreadId = 0x7B0;
  bool traceCalls = false;  // record every call of a host function
  // Hook of the hostile options (hostile_options.cpp): after _Disasm has filled a record from a
  // listing line.
  void (*afterDisasm)(uint8_t* record, const ListingLine& line) = nullptr;
};

HostState& Host();

int32_t PaneField(const Pane& pane, size_t offset);
void SetPaneField(Pane& pane, size_t offset, int32_t value);
void SetSelection(Pane& pane, uint32_t sel0, uint32_t sel1);
void SetPaneSize(Pane& pane, uint32_t size);

// The listing line whose instruction starts at `address`, or null.
const ListingLine* LineAt(uint32_t address);
// The address just after the instruction at `address`, or address + 1 when none starts there.
uint32_t EndOfInstructionAt(uint32_t address);
