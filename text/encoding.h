// Conversions between code page 936 (the engine's encoding), UTF-16 (what Windows shows) and
// UTF-8 (listings, arguments and what the tool prints).
#pragma once

#include <cstddef>
#include <string>

#include "text/text.h"

// UTF-16LE bytes of the text (up to its first zero byte) converted from code page 936.
std::string TextToUtf16(TextView text, bool withTerminator);
// Code page 936 text of UTF-16LE bytes, up to the first zero code unit.
Text Utf16ToText(const std::string& bytes);

// UTF-8 to code page 936; false for invalid UTF-8 or a character code page 936 does not have.
bool Utf8ToCp936Strict(const std::string& utf8, std::string& cp936);
bool Utf8ToCp936Strict(const char* utf8, size_t size, std::string& cp936);

// Code page 936 to UTF-8 (a sequence the code page cannot map becomes '?').
std::string Cp936ToUtf8(const std::string& cp936);
// The same appended to `utf8`: for writers of much text, whose buffer, kept from one call to the
// next, is not allocated again.
void AppendCp936AsUtf8(const char* cp936, size_t size, std::string& utf8);

// One Unicode code point appended to a text as UTF-8.
void AppendUtf8(char32_t cp, std::string& out);

// UTF-8 and UTF-16 for arguments and file names. Ill-formed input becomes U+FFFD; neither
// direction fails.
std::u16string Utf8ToUtf16(const std::string& utf8);
std::string Utf16ToUtf8(const std::u16string& utf16);
