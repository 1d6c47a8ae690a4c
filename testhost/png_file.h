// A minimal PNG writer for the test host's screenshots: 8-bit RGB, stored (uncompressed)
// deflate blocks, so that it needs nothing beyond the standard library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// rgb holds width x height pixels of three bytes (red, green, blue), rows from the top.
// False when the file cannot be written.
bool WritePngFile(const std::wstring& path, int width, int height, const std::vector<uint8_t>& rgb);

// The whole PNG file as bytes.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgb);
