// The test host's transcript: one event a line on standard output, UTF-8, written at once so that
// nothing is lost when the module ends the process.
#pragma once

#include <cstdint>
#include <string>

namespace transcript {

// Writes one line (a line feed is added).
void Emit(const std::string& line);

// A text in double quotes with \" \\ \r \n escaped, from UTF-8, code page 936 or UTF-16.
std::string Quote(const std::string& utf8);
std::string QuoteCp936(const std::string& cp936);
std::string QuoteWide(const std::wstring& text);

std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const std::string& text);
std::string Utf8ToCp936(const std::string& text);

// Eight upper-case hex digits, as the host shows addresses.
std::string Address(uint32_t value);
// Bytes as upper-case hex digit pairs without separators.
std::string HexBytes(const uint8_t* bytes, size_t count);

}  // namespace transcript
