// quillet annotate: the engine's comment for every instruction of a listing, one line each, in
// the output window's format. No walk rules: every line is printed, none ends the run.
#include <ostream>

#include "engine/annotate.h"
#include "tools/quillet/commands.h"
#include "tools/quillet/inputs.h"
#include "tools/quillet/listing_input.h"

namespace {

// Output goes to the stream in pieces of about this size, each ending with a whole line.
constexpr size_t kOutputPiece = 64 * 1024;

// The window's address column: eight upper-case hex digits.
void AppendLineAddress(uint32_t address, Text& out) {
  static const char kDigits[] = "0123456789ABCDEF";
  char digits[8];
  for (int i = 7; i >= 0; --i, address >>= 4) digits[i] = kDigits[address & 0xF];
  out.append(digits, sizeof digits);
}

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
  if (!listing.Open() || !listing.ForEachLine([](ListingLine&) {})) return kExitFailure;

  static const Text kSeparator = "  ";
  static const Text kLineEnd = "\r\n";
  Text piece;
  piece.reserve(kOutputPiece + 4096);
  const bool read = listing.ForEachLine([&](ListingLine& line) {
    const Text comment = AnnotateInstruction(line.text, libraries);
    AppendLineAddress(line.address, piece);
    piece += kSeparator;
    if (!options.brief) {
      piece += line.text;
      piece += kSeparator;
    }
    piece += comment;
    piece += kLineEnd;
    if (piece.size() >= kOutputPiece) WritePiece(piece, options.encoding, console);
  });
  WritePiece(piece, options.encoding, console);
  console.out.flush();
  return read && console.out ? kExitSuccess : kExitFailure;
}

}  // namespace

extern const Command kAnnotateCommand = {
    "annotate", "annotate [--libraries DIR] [--brief] [--encoding gbk|utf8] [FILE]", RunAnnotate};
