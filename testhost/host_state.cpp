/*
 * Keeps the one shared host state behind Host() and reads and writes 32-bit fields inside a pane's
 * descriptor bytes at offsets from host/records.h. A selection is two such fields, and the shown
 * size is a third. The instruction lookups search the current listing from its start.
 */
#include "testhost/host_state.h"

#include <cstring>

#include "host/records.h"

HostState& Host() {
  // The state is built once on the first call, and both panes start out showing 0x1000 bytes.
  static HostState state = [] {
    HostState s;
    SetPaneSize(s.cpu, 0x1000);
    SetPaneSize(s.dump, 0x1000);
    return s;
  }();
  return state;
}

int32_t PaneField(const Pane& pane, size_t offset) {
  int32_t value;
  // memcpy reads the field whatever the alignment of the offset, which must leave 4 bytes inside
  // the 1024-byte descriptor.
  std::memcpy(&value, pane.descriptor.data() + offset, sizeof value);
  return value;
}

void SetPaneField(Pane& pane, size_t offset, int32_t value) {
  std::memcpy(pane.descriptor.data() + offset, &value, sizeof value);
}

void SetSelection(Pane& pane, uint32_t sel0, uint32_t sel1) {
  SetPaneField(pane, host::kDumpSel0Offset, static_cast<int32_t>(sel0));
  SetPaneField(pane, host::kDumpSel1Offset, static_cast<int32_t>(sel1));
}

void SetPaneSize(Pane& pane, uint32_t size) { SetPaneField(pane, host::kDumpSizeOffset, static_cast<int32_t>(size)); }

const ListingLine* LineAt(uint32_t address) {
  for (const ListingLine& line : Host().listing) {
    if (line.address == address) return &line;
  }
  return nullptr;
}

uint32_t EndOfInstructionAt(uint32_t address) {
  const ListingLine* line = LineAt(address);
  return line ? address + static_cast<uint32_t>(line->bytes.size()) : address + 1;
}
