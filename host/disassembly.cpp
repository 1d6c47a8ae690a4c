/*
 * Reads an instruction's bytes through the port, has the host disassemble them into a zeroed
 * fixed-size record, and pulls a zero-terminated text field out of that record.
 */
#include "host/disassembly.h"

#include <cstring>

namespace host {

bool ReadAndDisassemble(Port& port, uint32_t address, uint32_t thread, std::vector<uint8_t>& record) {
  std::vector<uint8_t> code(kCommandBufferSize, 0);
  const uint32_t size = port.ReadCommand(address, code.data());
  // The port read nothing at the address, so record is left untouched.
  if (size == 0) return false;
  std::vector<uint8_t> decode(kCommandBufferSize, 0);
  record.assign(kDisasmRecordSize, 0);
  port.Disassemble(code.data(), size, address, decode.data(), record.data(), DISASM_RTRACE, thread);
  return true;
}

Text RecordText(const std::vector<uint8_t>& record, size_t offset, size_t end) {
  const char* start = reinterpret_cast<const char*>(record.data() + offset);
  // offset must not exceed end, nor end the record's size.
  const size_t room = end - offset;
  const void* zero = std::memchr(start, 0, room);
  return Text(start, zero ? static_cast<const char*>(zero) - start : room);
}

}  // namespace host
