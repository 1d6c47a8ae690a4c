#include "tools/quillet/output_piece.h"

#include <ostream>

#include "text/encoding.h"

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
