#include "listing/listing_fields.h"

#include <cstring>

#include "text/eight_bytes.h"

namespace {

// What a byte of a line's first two fields is: a hex digit's value, a separator of the dump
// (blank or ':'), the tab that ends a field, or anything else.
constexpr unsigned char kDumpSeparator = 16;
constexpr unsigned char kFieldEnd = 17;
constexpr unsigned char kOther = 255;

struct ByteClassTable {
  unsigned char value[256];
};

constexpr ByteClassTable MakeByteClassTable() {
  ByteClassTable table{};
  for (int c = 0; c < 256; ++c) table.value[c] = kOther;
  for (int d = 0; d < 10; ++d) table.value['0' + d] = static_cast<unsigned char>(d);
  for (int d = 0; d < 6; ++d) {
    table.value['a' + d] = static_cast<unsigned char>(10 + d);
    table.value['A' + d] = static_cast<unsigned char>(10 + d);
  }
  table.value[static_cast<unsigned char>(' ')] = kDumpSeparator;
  table.value[static_cast<unsigned char>(':')] = kDumpSeparator;
  table.value[static_cast<unsigned char>('\t')] = kFieldEnd;
  return table;
}

constexpr ByteClassTable kByteClasses = MakeByteClassTable();

inline unsigned ByteClass(char c) { return kByteClasses.value[static_cast<unsigned char>(c)]; }

bool ParseAddress(const char* field, size_t length, uint32_t& address) {
  if (length == 0 || length > 8) return false;
  address = 0;
  for (size_t i = 0; i < length; ++i) {
    const unsigned d = ByteClass(field[i]);
    if (d > 15) return false;
    address = address * 16 + d;
  }
  return true;
}

// DUMP: hex digit pairs, with blanks between groups and ':' after prefix bytes; a pair may even
// straddle a separator. `count` is the number of bytes.
bool CheckDump(const char* field, size_t length, size_t& count, std::string& problem) {
  size_t digits = 0;
  for (size_t i = 0; i < length; ++i) {
    const unsigned d = ByteClass(field[i]);
    if (d == kDumpSeparator) continue;
    if (d > 15) {
      problem = "the dump holds a character that is not a hex digit, a blank or ':'";
      return false;
    }
    ++digits;
  }
  if (digits == 0) {
    problem = "the dump is empty";
    return false;
  }
  if (digits % 2 != 0) {
    problem = "the dump has an odd number of hex digits";
    return false;
  }
  count = digits / 2;
  return true;
}

const char* FindTab(const char* from, const char* end) {
  const void* tab = std::memchr(from, '\t', static_cast<size_t>(end - from));
  return tab != nullptr ? static_cast<const char*>(tab) : end;
}

// The scan below reads eight bytes at a time where it can. Its word tricks number the bytes in
// memory order from the lowest, so elsewhere it goes byte by byte.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kWordScan = true;
#else
constexpr bool kWordScan = false;
#endif

// The high bit of each byte that is a hex digit; `letters` gets those of 'a' to 'f' in either
// case. The sums are on the low seven bits of each byte, so that none carries into the next.
inline uint64_t HexDigitBytes(uint64_t eight, uint64_t& letters) {
  const uint64_t low7 = eight & ~kHighBits;
  const uint64_t digits = (low7 + 0x5050505050505050ull) & ~(low7 + 0x4646464646464646ull);  // '0' to '9'
  const uint64_t lower = low7 | 0x2020202020202020ull;
  letters = (lower + 0x1F1F1F1F1F1F1F1Full) & ~(lower + 0x1919191919191919ull) & ~eight & kHighBits;
  return ((digits & ~eight) | letters) & kHighBits;
}

// The number of bytes marked (by their high bit) in `marks`.
inline size_t CountMarked(uint64_t marks) { return static_cast<size_t>(((marks >> 7) * kEveryByte) >> 56); }

// Eight hex digits followed by a tab, the usual address: its value, or false.
bool ScanEightDigitAddress(const char* line, uint32_t& address) {
  if (line[8] != '\t') return false;
  const uint64_t eight = Load8(line);
  uint64_t letters;
  if (HexDigitBytes(eight, letters) != kHighBits) return false;
  // Each byte's value, then pairs of digits, pairs of pairs and the two halves joined; the first
  // digit, the highest, is in the lowest byte.
  uint64_t x = (eight & 0x0F0F0F0F0F0F0F0Full) + (letters >> 7) * 9;
  x = ((x << 4) | (x >> 8)) & 0x00FF00FF00FF00FFull;
  x = ((x << 8) | (x >> 16)) & 0x0000FFFF0000FFFFull;
  address = static_cast<uint32_t>((x << 16) | (x >> 32));
  return true;
}

// The hex digits of a dump eight bytes at a time, up to the tab after it, or up to the last eight
// bytes before `limit`: false at a byte that is no hex digit, blank or ':'.
bool ScanDumpWords(const char*& p, const char* limit, size_t& digits) {
  for (; limit - p >= 8; p += 8) {
    const uint64_t eight = Load8(p);
    const uint64_t tabs = ZeroBytes(eight ^ (kEveryByte * '\t'));
    const uint64_t before = tabs != 0 ? ((tabs & (0 - tabs)) - 1) & kHighBits : kHighBits;
    uint64_t letters;
    const uint64_t hex = HexDigitBytes(eight, letters);
    const uint64_t notHex = before & ~hex;
    // Separators are looked for only where there are other bytes than digits.
    if (notHex != 0) {
      const uint64_t separators = ZeroBytes(eight ^ (kEveryByte * ' ')) | ZeroBytes(eight ^ (kEveryByte * ':'));
      if ((notHex & ~separators) != 0) return false;
    }
    digits += CountMarked(hex & before);
    if (tabs != 0) {
      p += FirstMarked(tabs);
      return true;
    }
  }
  return true;
}

}  // namespace

bool CheckListingFields(const char* line, const char* end, ListingFields& fields, std::string& problem) {
  const char* const tab1 = FindTab(line, end);
  const char* const tab2 = tab1 < end ? FindTab(tab1 + 1, end) : end;
  if (tab2 == end) {
    problem = "expected ADDRESS<TAB>DUMP<TAB>TEXT";
    return false;
  }
  if (!ParseAddress(line, static_cast<size_t>(tab1 - line), fields.address)) {
    problem = "the address is not 1 to 8 hex digits";
    return false;
  }
  if (!CheckDump(tab1 + 1, static_cast<size_t>(tab2 - tab1 - 1), fields.byteCount, problem)) return false;
  fields.dump = tab1 + 1;
  fields.dumpEnd = tab2;
  return true;
}

// Byte by byte, no bound is checked: each loop stops at the first byte that does not belong, at
// the latest the line feed.
bool ScanListingFields(const char* line, const char* limit, ListingFields& fields) {
  const char* p = line;
  uint32_t address = 0;
  unsigned d;
  if (kWordScan && limit - line > 8 && ScanEightDigitAddress(line, address)) {
    p += 8;
  } else {
    while ((d = ByteClass(*p)) < 16) {
      address = address * 16 + d;
      ++p;
    }
    if (d != kFieldEnd || p == line || p - line > 8) return false;
  }
  const char* const dump = ++p;
  size_t digits = 0;
  if (kWordScan && !ScanDumpWords(p, limit, digits)) return false;
  while ((d = ByteClass(*p)) <= kDumpSeparator) {
    digits += d < 16;
    ++p;
  }
  if (d != kFieldEnd || digits == 0 || digits % 2 != 0) return false;
  fields.address = address;
  fields.dump = dump;
  fields.dumpEnd = p;
  fields.byteCount = digits / 2;
  return true;
}

void ListingDumpBytes(const ListingFields& fields, std::vector<uint8_t>& bytes) {
  bytes.clear();
  bytes.reserve(fields.byteCount);
  int high = -1;  // the first digit of a pair not yet complete
  for (const char* p = fields.dump; p < fields.dumpEnd; ++p) {
    const unsigned d = ByteClass(*p);
    if (d > 15) continue;
    if (high < 0) {
      high = static_cast<int>(d);
    } else {
      bytes.push_back(static_cast<uint8_t>(high * 16 + static_cast<int>(d)));
      high = -1;
    }
  }
}

bool ParseListingAddress(const std::string& field, uint32_t& address) {
  return ParseAddress(field.data(), field.size(), address);
}
