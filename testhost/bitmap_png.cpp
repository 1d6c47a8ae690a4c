/*
 * Reads a bitmap's pixels through a device context as top-down 32-bit rows, then repacks them as
 * 3-byte RGB for the PNG writer.
 */
#include "testhost/bitmap_png.h"

#include <cstdint>
#include <vector>

#include "testhost/png_file.h"

BITMAPINFO TopDownBitmapInfo(int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the first row in memory the top of the image, which matches the row
  // order the PNG writer takes.
  info.bmiHeader.biHeight = -height;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

bool WriteBitmapPng(const std::wstring& path, HDC dc, HBITMAP bitmap, int width, int height) {
  BITMAPINFO info = TopDownBitmapInfo(width, height);
  std::vector<uint8_t> bgrx(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), bgrx.data(), &info, DIB_RGB_COLORS);
  std::vector<uint8_t> rgb;
  rgb.reserve(bgrx.size() / 4 * 3);
  // Each 4-byte pixel B, G, R, X becomes R, G, B and the fourth byte is dropped. For example, a 2
  // x 1 bitmap gives 8 bytes in and 6 out.
  for (size_t i = 0; i < bgrx.size(); i += 4) rgb.insert(rgb.end(), {bgrx[i + 2], bgrx[i + 1], bgrx[i]});
  return WritePngFile(path, width, height, rgb);
}
