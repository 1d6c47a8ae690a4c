/*
 * Converts hex text into a heap block with an eight-byte header and hands out a pointer past that
 * header. The block stays alive in a module-level pointer until the next conversion or release.
 */
#include "dump/hex_export.h"

#include <cstring>
#include <memory>

#include "dump/hex.h"

namespace {

constexpr size_t kHeaderSize = 8;  // the value 1 and the count, 32-bit each

std::unique_ptr<uint8_t[]> keptBlock;

void PutInt32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

const uint8_t* ConvertHexForExport(const char* text) {
  const Text copy = text == nullptr ? Text() : Text(text);
  const Bytes bytes = HexTextToBytes(copy);
  // Freed before the empty check, so a conversion that yields no bytes also drops the previous
  // block.
  keptBlock.reset();
  if (bytes.empty()) return nullptr;
  keptBlock.reset(new uint8_t[kHeaderSize + bytes.size()]);
  PutInt32(keptBlock.get(), 1);
  PutInt32(keptBlock.get() + 4, static_cast<uint32_t>(bytes.size()));
  std::memcpy(keptBlock.get() + kHeaderSize, bytes.data(), bytes.size());
  // The caller receives the address of the bytes, not of the header; the byte count sits in the
  // four bytes just before it.
  return keptBlock.get() + kHeaderSize;
}

void ReleaseHexExportBlock() { keptBlock.reset(); }
