// Eight bytes at a time: the few word tricks that the text scans and the listing reader share.
// Each works on a 64-bit word loaded from memory as it lies, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr uint64_t kHighBits = 0x8080808080808080ull;
constexpr uint64_t kEveryByte = 0x0101010101010101ull;

inline uint64_t Load8(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store8(char* p, uint64_t v) { std::memcpy(p, &v, sizeof v); }

// A to Z of each byte turned into a to z: a byte below 0x80 whose low seven bits lie from 'A' to
// 'Z' gets its 0x20 bit; no byte carries into the next.
inline uint64_t FoldAscii8(uint64_t x) {
  const uint64_t low7 = x & ~kHighBits;
  const uint64_t atLeastA = low7 + 0x3F3F3F3F3F3F3F3Full;  // high bit set from 'A' (0x41) up
  const uint64_t aboveZ = low7 + 0x2525252525252525ull;    // high bit set above 'Z' (0x5A)
  const uint64_t upper = atLeastA & ~aboveZ & ~x & kHighBits;
  return x | (upper >> 2);
}

// The high bit of every byte of x that is zero, exactly: adding 0x7F to a byte's low seven bits
// never carries into the next byte.
inline uint64_t ZeroBytes(uint64_t x) { return ~(((x & ~kHighBits) + ~kHighBits) | x) & kHighBits; }

// The offset of the first byte marked in ZeroBytes' result (not zero), in memory order.
inline size_t FirstMarked(uint64_t marks) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return static_cast<size_t>(__builtin_ctzll(marks)) / 8;
#else
  unsigned char bytes[8];
  std::memcpy(bytes, &marks, 8);
  size_t offset = 0;
  while (bytes[offset] == 0) ++offset;
  return offset;
#endif
}
