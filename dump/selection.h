// Readers of the CPU dump pane's selection: its bytes as hex text, read through the host
// instruction by instruction, and its first address.
#pragma once

#include <cstdint>

#include "host/port.h"
#include "text/text.h"

// The host's dump text of one instruction without its blanks (ASCII and full-width) and colons.
Text CleanDumpText(const Text& dump);

// The hex digits of the selection from sel0 while below sel1 (signed), joined instruction by
// instruction, the last one whole. Empty without a pane. Reading ends early where the host reads
// no code or a dump text does not move the address on.
Text DumpSelectionHex(host::Port& port);

// sel0 of the CPU dump pane, 0 without a pane.
int32_t DumpSelectedAddress(host::Port& port);
