#include "tools/quillet/output_piece.h"

#include <ostream>

#include "text/encoding.h"
#include "walk/line_output.h"

void WritePiece(OutputPiece& piece, ListingEncoding encoding, Console& console) {
  if (encoding == ListingEncoding::Gbk) {
    console.out.write(piece.buffer.data(), static_cast<std::streamsize>(piece.used));
  } else {
    piece.utf8.clear();
    AppendCp936AsUtf8(piece.buffer.data(), piece.used, piece.utf8);
    console.out.write(piece.utf8.data(), static_cast<std::streamsize>(piece.utf8.size()));
  }
  piece.used = 0;
}

void AppendWalkLine(OutputPiece& piece, uint32_t address, std::string_view instruction, std::string_view comment,
                    bool fullFormat, ListingEncoding encoding, Console& console) {
  const size_t size = WalkLineSize(instruction, comment, fullFormat);
  if (piece.used + size > piece.buffer.size()) {
    WritePiece(piece, encoding, console);
    if (size > piece.buffer.size()) piece.buffer.resize(size);
  }
  piece.used = static_cast<size_t>(WriteWalkLine(address, instruction, comment, fullFormat, &piece.buffer[piece.used]) -
                                   piece.buffer.data());
}
