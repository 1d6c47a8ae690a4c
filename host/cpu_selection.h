// The host's CPU disassembler pane as the walk reads it: its selection, from the pane's
// descriptor, and the instruction there, disassembled by the host.
#pragma once

#include <cstdint>

#include "host/port.h"
#include "text/text.h"

namespace host {

// sel0 of the CPU disassembler pane, or 0 when the host has no such pane.
uint32_t CpuSelectionStart(Port& port);

// The host's text of the first instruction of the pane's selection; empty when there is no pane,
// no selection or no code at the address.
Text DisassembleAtCpuSelection(Port& port);

}  // namespace host
