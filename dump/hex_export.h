// The result block of the exported hex conversion: a 32-bit 1, the 32-bit byte count, then the
// bytes, little-endian. The module keeps one block at a time, the result of the last call.
#pragma once

#include <cstdint>

// Converts `text` (null counts as empty) with HexTextToBytes, replaces the kept block with the
// result and returns the address of its first byte; null, and no block kept, when there are no bytes.
// The address stays valid until the next call or ReleaseHexExportBlock.
const uint8_t* ConvertHexForExport(const char* text);

// Releases the kept block, if any.
void ReleaseHexExportBlock();
