#include "tools/listing/listing_fields.h"

#include <cstring>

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

// A well-formed line's two fields in one pass over their bytes, with no bounds to check: each
// loop stops at the first byte that does not belong, at the latest the byte after the line. False
// for anything else, which the field rules then look at one by one.
bool ScanFields(const char* line, ListingFields& fields) {
  const char* p = line;
  uint32_t address = 0;
  unsigned d;
  while ((d = ByteClass(*p)) < 16) {
    address = address * 16 + d;
    ++p;
  }
  if (d != kFieldEnd || p == line || p - line > 8) return false;
  const char* const dump = ++p;
  size_t digits = 0;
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

const char* FindTab(const char* from, const char* end) {
  const void* tab = std::memchr(from, '\t', static_cast<size_t>(end - from));
  return tab != nullptr ? static_cast<const char*>(tab) : end;
}

// The fields checked one rule after another, so that the problem named is the first one broken.
bool CheckFields(const char* line, const char* end, ListingFields& fields, std::string& problem) {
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

}  // namespace

bool ReadListingFields(const char* line, const char* end, ListingFields& fields, std::string& problem) {
  return ScanFields(line, fields) || CheckFields(line, end, fields, problem);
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
