// The tool's output in pieces: lines are written into one buffer that goes to the stream, converted
// for --encoding utf8, once it holds about kOutputPiece bytes. Both buffers keep their room from
// piece to piece, so that once the longest piece has been printed nothing is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "listing/listing.h"
#include "tools/quillet/command.h"

constexpr size_t kOutputPiece = 64 * 1024;

struct OutputPiece {
  std::string buffer;  // its first `used` bytes wait to be printed
  size_t used = 0;
  std::string utf8;  // the piece converted, for --encoding utf8
};

// Prints the piece's bytes in the chosen encoding and empties it. False when the write failed (see
// WriteOutput): the command stops.
bool WritePiece(OutputPiece& piece, ListingEncoding encoding, Console& console);

// One line in the output window's format appended to the piece. A line that does not fit prints
// the piece first (false when that failed); a line longer than the buffer makes it grow.
bool AppendWalkLine(OutputPiece& piece, uint32_t address, std::string_view instruction, std::string_view comment,
                    bool fullFormat, ListingEncoding encoding, Console& console);
