// UTF-8 and UTF-16 for arguments and file names (the texts the engine sees are code page 936).
#pragma once

#include <string>

// Ill-formed input becomes U+FFFD; neither direction fails.
std::u16string Utf8ToUtf16(const std::string& utf8);
std::string Utf16ToUtf8(const std::u16string& utf16);
