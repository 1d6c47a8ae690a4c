// The first two fields of an instruction line of a listing, ADDRESS<TAB>DUMP<TAB>, and the rules
// they must follow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ListingFields {
  uint32_t address = 0;
  const char* dump = nullptr;     // DUMP as written (prefix colons and blanks kept)
  const char* dumpEnd = nullptr;  // the tab after DUMP; TEXT follows it
  size_t byteCount = 0;           // the instruction's bytes in DUMP
};

// The fields of the line [line, end) checked one rule after another: false with the problem of
// the first rule broken (three tab-separated fields, then the address, then the dump).
bool CheckListingFields(const char* line, const char* end, ListingFields& fields, std::string& problem);

// What CheckListingFields says of the line from `line` to its end (the first CR or line feed),
// with the same fields, in one pass and without naming the problem. The line's end must lie
// before `limit`; bytes after it, up to `limit`, may be read but make no difference.
bool ScanListingFields(const char* line, const char* limit, ListingFields& fields);

// The instruction's bytes of a DUMP that CheckListingFields accepts.
void ListingDumpBytes(const ListingFields& fields, std::vector<uint8_t>& bytes);

// ADDRESS: 1 to 8 hex digits, either case; false for anything else.
bool ParseListingAddress(const std::string& field, uint32_t& address);
