// quillet annotate: the engine's comment for every instruction of a listing, one line each, in
// the output window's format. No walk rules: every line is printed, none ends the run.
#include <ostream>

#include "engine/annotate.h"
#include "tools/quillet/commands.h"
#include "tools/quillet/inputs.h"
#include "tools/quillet/listing_input.h"
#include "walk/line_output.h"

namespace {

// Output goes to the stream in pieces of about this size, each ending with a whole line. A piece
// that is converted to UTF-8 is kept smaller, so that the conversion's buffers are reused from the
// heap instead of being mapped afresh for every piece.
constexpr size_t kOutputPiece = 64 * 1024;
constexpr size_t kConvertedOutputPiece = 8 * 1024;

void WritePiece(Text& piece, ListingEncoding encoding, Console& console) {
  if (encoding == ListingEncoding::Gbk) {
    console.out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  } else {
    console.out << ForOutput(piece, encoding);
  }
  piece.clear();
}

int RunAnnotate(const std::vector<std::string>& arguments, Console& console) {
  ListingOptions options;
  std::string problem;
  if (!ParseListingArguments(arguments, ListingOptionTable(options), options, problem)) {
    return UsageError(console, kAnnotateCommand, problem);
  }
  FeatureLibraries libraries;
  if (!LoadLibraries(options, libraries, console)) return kExitFailure;
  // An ill-formed line anywhere stops the command before anything is printed: the listing is
  // checked whole first, then read again as it is annotated.
  ListingInput listing(options, console);
  if (!listing.Open() || !listing.CheckAllLines()) return kExitFailure;

  const size_t pieceSize = options.encoding == ListingEncoding::Gbk ? kOutputPiece : kConvertedOutputPiece;
  Text piece;
  piece.reserve(pieceSize + 4096);
  const bool read = listing.ForEachLineText([&](ListingLineText& line) {
    const Text comment = AnnotateInstruction(line.text, libraries);
    AppendWalkLine(line.address, line.text, comment, !options.brief, piece);
    if (piece.size() >= pieceSize) WritePiece(piece, options.encoding, console);
  });
  WritePiece(piece, options.encoding, console);
  console.out.flush();
  return read && console.out ? kExitSuccess : kExitFailure;
}

}  // namespace

extern const Command kAnnotateCommand = {
    "annotate", "annotate [--libraries DIR] [--brief] [--encoding gbk|utf8] [FILE]", RunAnnotate};
