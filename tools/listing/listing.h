// Listing files: the instructions of a stretch of memory as the host prints them, one a line:
// ADDRESS <TAB> DUMP <TAB> TEXT. Read by the command-line tool and served by the test host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ListingLine {
  uint32_t address = 0;
  std::vector<uint8_t> bytes;  // the instruction's bytes, from DUMP
  std::string dump;            // DUMP as written (prefix colons and blanks kept)
  std::string text;            // TEXT, code page 936
  int lineNumber = 0;          // 1-based line of the file
};

enum class ListingEncoding { Gbk, Utf8 };

// Reads a whole listing. With Utf8 the TEXT of every line is converted to code page 936.
// On an ill-formed line: false, and `error` names the line number and what is wrong.
bool ParseListing(const std::string& content, ListingEncoding encoding, std::vector<ListingLine>& lines,
                  std::string& error);

// ADDRESS: 1 to 8 hex digits, either case; false for anything else.
bool ParseListingAddress(const std::string& field, uint32_t& address);

// UTF-8 to code page 936; false for invalid UTF-8 or a character code page 936 does not have.
bool Utf8ToCp936Strict(const std::string& utf8, std::string& cp936);

// Code page 936 to UTF-8 (a sequence the code page cannot map becomes '?').
std::string Cp936ToUtf8(const std::string& cp936);
