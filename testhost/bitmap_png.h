// Saving a bitmap the test host drew or copied from a window as a PNG file.
#pragma once

#include <windows.h>

#include <string>

// The header of a 32-bit bitmap of width x height whose rows run from the top.
BITMAPINFO TopDownBitmapInfo(int width, int height);

// The pixels of `bitmap` (width x height, not selected into any device context), read through
// `dc` as 32-bit rows from the top, written as an 8-bit RGB PNG file. False when the file cannot
// be written.
bool WriteBitmapPng(const std::wstring& path, HDC dc, HBITMAP bitmap, int width, int height);
