// The first two fields of an instruction line of a listing, ADDRESS<TAB>DUMP<TAB>, and the checks
// they must pass.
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

// Reads the fields of the line [line, end): false with the problem when the line does not have
// three tab-separated fields or the first two are ill-formed. `*end` must be readable and be no
// hex digit, blank, ':' or tab (the CR or line feed that ends the line).
bool ReadListingFields(const char* line, const char* end, ListingFields& fields, std::string& problem);

// The instruction's bytes of a DUMP that ReadListingFields accepted.
void ListingDumpBytes(const ListingFields& fields, std::vector<uint8_t>& bytes);

// ADDRESS: 1 to 8 hex digits, either case; false for anything else.
bool ParseListingAddress(const std::string& field, uint32_t& address);
