// Code page 936 (the engine's encoding) to UTF-8 and back, for listings and what the tool prints.
#pragma once

#include <cstddef>
#include <string>

// UTF-8 to code page 936; false for invalid UTF-8 or a character code page 936 does not have.
bool Utf8ToCp936Strict(const std::string& utf8, std::string& cp936);
bool Utf8ToCp936Strict(const char* utf8, size_t size, std::string& cp936);

// Code page 936 to UTF-8 (a sequence the code page cannot map becomes '?').
std::string Cp936ToUtf8(const std::string& cp936);
// The same appended to `utf8`: for writers of much text, whose buffer, kept from one call to the
// next, is not allocated again.
void AppendCp936AsUtf8(const char* cp936, size_t size, std::string& utf8);
