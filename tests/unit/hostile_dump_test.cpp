// The dump reader against a host that fills the record's dump field to its last byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dump/selection.h"

namespace {

// Memory of two instructions: 128 bytes whose dump text fills its whole field without a zero
// byte, with the instruction text right behind it, then a return.
class FieldFillingHost : public host::Port {
 public:
  bool CopyPane(host::Pane, host::DumpDescriptor& copy) override {
    std::memset(copy.bytes, 0, sizeof copy.bytes);
    const int32_t sel0 = 0x401000, sel1 = 0x401081;
    std::memcpy(copy.bytes + host::kDumpSel0Offset, &sel0, 4);
    std::memcpy(copy.bytes + host::kDumpSel1Offset, &sel1, 4);
    return true;
  }
  uint32_t CpuThreadId() override { return 1; }
  uint32_t ReadCommand(uint32_t address, uint8_t*) override {
    return address == 0x401000 ? 128 : address == 0x401080 ? 1 : 0;
  }
  void Disassemble(const uint8_t*, uint32_t, uint32_t address, uint8_t*, uint8_t* record, int, uint32_t) override {
    const size_t field = host::kDisasmResultOffset - host::kDisasmDumpOffset;
    if (address == 0x401000) {
      std::memset(record + host::kDisasmDumpOffset, 'A', field);
      std::strcpy(reinterpret_cast<char*>(record + host::kDisasmResultOffset), "db 0xaa");
    } else {
      std::strcpy(reinterpret_cast<char*>(record + host::kDisasmDumpOffset), "C3");
      std::strcpy(reinterpret_cast<char*>(record + host::kDisasmResultOffset), "retn");
    }
  }
};

TEST(DumpSelectionHex, ADumpTextThatFillsItsFieldEndsThere) {
  FieldFillingHost host;
  EXPECT_EQ(DumpSelectionHex(host), std::string(256, 'A') + "C3");
}

}  // namespace
