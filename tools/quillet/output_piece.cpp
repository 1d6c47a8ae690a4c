/*
 * Gathers walk-format lines in an OutputPiece's buffer and prints them as one write, as code page
 * 936 bytes unchanged for Gbk or converted into the reused utf8 string otherwise.
 */
#include "tools/quillet/output_piece.h"

#include "text/encoding.h"
#include "tools/quillet/standard_output.h"
#include "walk/line_output.h"

bool WritePiece(OutputPiece& piece, ListingEncoding encoding, Console& console) {
  const size_t used = piece.used;
  piece.used = 0;
  if (encoding == ListingEncoding::Gbk) return WriteOutput(console, piece.buffer.data(), used);
  piece.utf8.clear();
  AppendCp936AsUtf8(piece.buffer.data(), used, piece.utf8);
  return WriteOutput(console, piece.utf8.data(), piece.utf8.size());
}

bool AppendWalkLine(OutputPiece& piece, uint32_t address, std::string_view instruction, std::string_view comment,
                    bool fullFormat, ListingEncoding encoding, Console& console) {
  const size_t size = WalkLineSize(instruction, comment, fullFormat);
  // With 65000 bytes used, a 600-byte line and a 65536-byte buffer, the piece is printed first, so
  // the line starts at 0.
  if (piece.used + size > piece.buffer.size()) {
    if (!WritePiece(piece, encoding, console)) return false;
    if (size > piece.buffer.size()) piece.buffer.resize(size);
  }
  // The returned end pointer, less the buffer's start, becomes the new `used`.
  piece.used = static_cast<size_t>(WriteWalkLine(address, instruction, comment, fullFormat, &piece.buffer[piece.used]) -
                                   piece.buffer.data());
  return true;
}
