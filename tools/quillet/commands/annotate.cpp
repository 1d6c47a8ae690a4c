// quillet annotate: the engine's comment for every instruction of a listing, one line each, in
// the output window's format. No walk rules: every line is printed, none ends the run.
#include <ostream>

#include "engine/annotate.h"
#include "text/encoding.h"
#include "tools/quillet/commands.h"
#include "tools/quillet/inputs.h"
#include "tools/quillet/listing_input.h"
#include "tools/quillet/output_piece.h"
#include "tools/quillet/precise_commands.h"
#include "tools/quillet/standard_output.h"

namespace {

int RunAnnotate(const std::vector<std::string>& arguments, Console& console) {
  ListingOptions options;
  bool precise = false;
  std::vector<Option> table = ListingOptionTable(options);
  table.push_back({"--precise", nullptr, &precise});
  std::string problem;
  if (!ParseListingArguments(arguments, table, options, problem)) return UsageError(console, kAnnotateCommand, problem);
  if (precise) return RunPreciseAnnotate(options, console);
  FeatureLibraries libraries;
  if (!LoadLibraries(options, libraries, console)) return kExitFailure;
  // An ill-formed line anywhere stops the command before anything is printed: the listing is
  // checked whole first, then read again as it is annotated.
  ListingInput listing(options, console);
  if (!listing.Open(2) || !listing.CheckAllLines()) return kExitFailure;

  OutputPiece piece;
  piece.buffer.resize(kOutputPiece + 4096);
  // A failed write ends the reading: the rest has nowhere to go.
  const bool read = listing.ForEachLineText([&](ListingLineText& line) {
    const Text comment = AnnotateInstruction(line.text, libraries);
    return AppendWalkLine(piece, line.address, line.text, comment, !options.brief, options.encoding, console) &&
           (piece.used < kOutputPiece || WritePiece(piece, options.encoding, console));
  });
  if (!read || !WritePiece(piece, options.encoding, console)) return kExitFailure;
  return FinishOutput(console);
}

}  // namespace

extern const Command kAnnotateCommand = {
    "annotate", "annotate [--libraries DIR] [--brief] [--encoding gbk|utf8] [--from x32dbg|objdump] [--precise] [FILE]", RunAnnotate};
