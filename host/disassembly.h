// One instruction read and disassembled by the host, as the CPU pane and the dump readers need it.
#pragma once

#include <cstdint>
#include <vector>

#include "host/port.h"
#include "text/text.h"

namespace host {

// Reads the code at the address and has the host disassemble it, run-trace style, into `record`
// (kDisasmRecordSize bytes). Every buffer the host is handed is fresh and zero-filled. False, with
// the record left alone, when the host reads no code there.
bool ReadAndDisassemble(Port& port, uint32_t address, uint32_t thread, std::vector<uint8_t>& record);

// The zero-terminated text of the record's field [offset, end), never read past the field: a host
// that fills the field without a zero byte must not run the text on into the next field.
Text RecordText(const std::vector<uint8_t>& record, size_t offset, size_t end);

}  // namespace host
