// --pane-screenshot: a picture of the CPU pane as the host shows it after a walk, for the user's
// manual. The test host's pane draws nothing itself, so the four columns of the host's
// disassembler (address, bytes, instruction, comment) are drawn here into a bitmap: the lines
// from the first commented one to the last (all of them when none has a comment).
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "testhost/cpu_pane.h"
#include "testhost/host_state.h"
#include "testhost/options.h"
#include "testhost/bitmap_png.h"
#include "testhost/transcript.h"

namespace {

// Negative, so the font is matched on character height rather than cell height, as LOGFONTW
// defines it.
constexpr int kFontHeight = -15;
constexpr int kPadding = 6;
// Caps the rows drawn below the header.
constexpr int kMaxLines = 60;
constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kHeaderBackground = RGB(212, 208, 200);
constexpr COLORREF kRule = RGB(160, 160, 160);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kComment = RGB(0, 0, 160);

std::wstring Wide(const std::string& cp936) {
  const std::u16string units = platform::Cp936ToUtf16(cp936.c_str());
  return std::wstring(units.begin(), units.end());
}

struct Row {
  std::wstring cells[4];
};

std::vector<Row> PaneRows() {
  const HostState& host = Host();
  std::vector<Row> rows;
  // An empty listing leaves first and last at 0, the loop below adds nothing, and only the header
  // row is drawn.
  size_t first = 0, last = host.listing.empty() ? 0 : host.listing.size() - 1;
  std::vector<size_t> commented;
  for (size_t i = 0; i < host.listing.size(); ++i) {
    if (host.comments.count(host.listing[i].address)) commented.push_back(i);
  }
  if (!commented.empty()) {
    first = commented.front();
    last = commented.back();
  }
  last = std::min(last, first + kMaxLines - 1);
  for (size_t i = first; i < host.listing.size() && i <= last; ++i) {
    const ListingLine& line = host.listing[i];
    const auto comment = host.comments.find(line.address);
    char address[9];
    // Eight hex digits and the terminator fill the 9-byte buffer.
    wsprintfA(address, "%08X", static_cast<unsigned>(line.address));
    // Lines without a comment get an empty fourth cell.
    rows.push_back({{Wide(address), Wide(line.dump), Wide(line.text),
                     comment == host.comments.end() ? std::wstring() : Wide(comment->second)}});
  }
  return rows;
}

void RunPaneScreenshot(const OptionValues& values) {
  // Called before drawing, as AfterModuleCall does after each call into the module.
  FlushKeys();
  std::vector<Row> rows = PaneRows();
  // The header row goes first, so it counts toward the column widths and the height like any other
  // row.
  rows.insert(rows.begin(), Row{{L"\x5730\x5740", L"HEX \x6570\x636E", L"\x53CD\x6C47\x7F16", L"\x6CE8\x91CA"}});

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  LOGFONTW logFont = {};
  logFont.lfHeight = kFontHeight;
  logFont.lfWeight = FW_NORMAL;
  logFont.lfCharSet = DEFAULT_CHARSET;  // no face name: the system's default face, as the output window
  HFONT font = CreateFontIndirectW(&logFont);
  HGDIOBJ oldFont = SelectObject(memory, font);

  // Each column is as wide as its widest cell, header included, plus padding on both sides.
  int widths[4] = {};
  TEXTMETRICW metrics;
  GetTextMetricsW(memory, &metrics);
  // Four pixels more than the font's height; text drawn 2 pixels down keeps 2 pixels above and
  // below.
  const int lineHeight = metrics.tmHeight + 4;
  for (const Row& row : rows) {
    for (int c = 0; c < 4; ++c) {
      SIZE size = {};
      GetTextExtentPoint32W(memory, row.cells[c].c_str(), static_cast<int>(row.cells[c].size()), &size);
      widths[c] = std::max(widths[c], static_cast<int>(size.cx) + 2 * kPadding);
    }
  }
  int width = 0;
  for (int w : widths) width += w;
  const int height = lineHeight * static_cast<int>(rows.size());

  BITMAPINFO info = TopDownBitmapInfo(width, height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);

  RECT all = {0, 0, width, height};
  HBRUSH background = CreateSolidBrush(kBackground);
  FillRect(memory, &all, background);
  DeleteObject(background);
  RECT header = {0, 0, width, lineHeight};
  HBRUSH headerBrush = CreateSolidBrush(kHeaderBackground);
  FillRect(memory, &header, headerBrush);
  DeleteObject(headerBrush);
  // Transparent text leaves the grey header fill and the white rows showing behind the glyphs.
  SetBkMode(memory, TRANSPARENT);
  for (size_t r = 0; r < rows.size(); ++r) {
    int x = 0;
    for (int c = 0; c < 4; ++c) {
      // Comments are drawn in blue, except in the header row.
      SetTextColor(memory, c == 3 && r > 0 ? kComment : kText);
      const std::wstring& cell = rows[r].cells[c];
      TextOutW(memory, x + kPadding, static_cast<int>(r) * lineHeight + 2, cell.c_str(), static_cast<int>(cell.size()));
      x += widths[c];
    }
  }
  HPEN pen = CreatePen(PS_SOLID, 1, kRule);
  HGDIOBJ oldPen = SelectObject(memory, pen);
  for (int c = 0, x = 0; c < 3; ++c) {
    x += widths[c];
    // Each rule sits on the last pixel column of the column to its left; only three are drawn,
    // between the four columns.
    MoveToEx(memory, x - 1, 0, nullptr);
    LineTo(memory, x - 1, height);
  }
  MoveToEx(memory, 0, lineHeight - 1, nullptr);
  LineTo(memory, width, lineHeight - 1);
  SelectObject(memory, oldPen);
  DeleteObject(pen);
  // Makes queued GDI drawing reach the DIB's bits before the bitmap is written.
  GdiFlush();

  // The DC's original bitmap and font are selected back before the bitmap is handed on.
  SelectObject(memory, oldBitmap);
  SelectObject(memory, oldFont);
  const bool written = WriteBitmapPng(transcript::Utf8ToWide(values[0]), memory, bitmap, width, height);
  DeleteObject(bitmap);
  DeleteObject(font);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  // Every GDI object is released before the usage error, which ends the process.
  if (!written) UsageError("--pane-screenshot: cannot write " + values[0]);
  transcript::Emit("pane-screenshot " + transcript::Quote(values[0]) + " " + std::to_string(width) + " " +
                   std::to_string(height));
}

// Does not need the module: it draws only from the host's listing and comments.
const Option kPaneScreenshotOptions[] = {
    {"--pane-screenshot", 1, false, RunPaneScreenshot,
     "FILE.png  draws the CPU pane's columns (address, bytes, instruction, comment) from the first commented "
     "line to the last"},
};
const bool registered = RegisterOptions(kPaneScreenshotOptions);

}  // namespace
