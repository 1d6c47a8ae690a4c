// quillet annotate: the engine's comment for every instruction of a listing, one line each, in
// the output window's format. No walk rules: every line is printed, none ends the run.
#include "tools/quillet/commands.h"
#include "tools/quillet/engine.h"
#include "tools/quillet/inputs.h"
#include "tools/quillet/listing_input.h"
#include "tools/quillet/output_piece.h"
#include "tools/quillet/standard_output.h"

namespace {

int RunAnnotate(const std::vector<std::string>& arguments, Console& console) {
  ListingOptions options;
  std::string problem;
  if (!ParseListingArguments(arguments, ListingOptionTable(options), options, problem)) {
    return UsageError(console, kAnnotateCommand, problem);
  }
  const std::unique_ptr<Engine> engine = LoadEngine(options, console);
  if (!engine) return kExitFailure;
  // An ill-formed line anywhere stops the command before anything is printed: the listing is
  // checked whole first (and seen by an engine that notes lines), then read again as it is
  // annotated.
  ListingInput listing(options, console);
  if (!listing.Open(2)) return kExitFailure;
  const bool checked = engine->NotesLines() ? listing.ForEachLineView([&](const ListingLineView& line) {
    engine->NoteLine(line.address, line.text);
    return true;
  })
                                            : listing.CheckAllLines();
  if (!checked) return kExitFailure;

  OutputPiece out;
  out.buffer.resize(kOutputPiece + 4096);
  // A failed write ends the reading: the rest has nowhere to go.
  const bool read = listing.ForEachLineView([&](const ListingLineView& line) {
    return engine->AnnotateLine(line, out) && (out.used < kOutputPiece || WritePiece(out, options.encoding, console));
  });
  if (!read || !engine->FinishAnnotation(out) || !WritePiece(out, options.encoding, console)) return kExitFailure;
  return FinishOutput(console);
}

}  // namespace

extern const Command kAnnotateCommand = {
    "annotate", "annotate [--libraries DIR] [--brief] [--encoding gbk|utf8] [--from x32dbg|objdump] [--precise] [FILE]", RunAnnotate};
