// Reading a file of the ASM folder that users edit, with a bound on its size: a file far larger
// than any library is refused before it fills the memory (a 32-bit host has little to spare, and
// the loaders keep something for every line).
#pragma once

#include <cstddef>
#include <string>

enum class FileRead { kRead, kMissing, kUnreadable, kTooLarge };

// The bounds, well above the shipped files (the six feature libraries under 2 KB each, the precise
// library 17 KB, the API catalogue 620 KB). A feature library may carry a user's long blocks of
// lines of his own (50 MB load as they always have).
constexpr size_t kFeatureLibraryMaxBytes = size_t{64} << 20;
constexpr size_t kPreciseLibraryMaxBytes = size_t{1} << 20;
constexpr size_t kApiCatalogueMaxBytes = size_t{4} << 20;

// The file at `path` (code page 936) into `bytes`, when it is there, readable and at most
// `maxBytes` long; otherwise `bytes` is empty. A directory counts as missing.
FileRead ReadLibraryFile(const std::string& path, size_t maxBytes, std::string& bytes);

// "ASM文件夹下的NAME过大（超过N MB）" in code page 936: a file refused for its size (`maxBytes` a
// whole number of MB).
std::string TooLargeText(const std::string& fileName, size_t maxBytes);
