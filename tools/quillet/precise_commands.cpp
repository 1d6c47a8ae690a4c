#include "tools/quillet/precise_commands.h"

#include <ostream>

#include "libraries/feature_library.h"
#include "precise/call_notes.h"
#include "precise/commenter.h"
#include "precise/function_split.h"
#include "precise/library_check.h"
#include "listing/listing_pane.h"
#include "text/encoding.h"
#include "tools/quillet/listing_input.h"
#include "tools/quillet/output_piece.h"
#include "walk/line_output.h"
#include "walk/precise_walk.h"

bool LoadPreciseLibraryFor(const ListingOptions& options, precise::PreciseLibrary& library, Console& console,
                           bool unusableToo) {
  std::string folder = LibraryFolderBesideExecutable();
  if (!options.libraries.empty() && !Utf8ToCp936Strict(options.libraries, folder)) {
    console.err << "quillet: the folder name '" << options.libraries << "' has characters outside code page 936\n";
    return false;
  }
  const precise::PreciseLoad load = precise::LoadPreciseLibrary(folder, library);
  if (load == precise::PreciseLoad::kLoaded || (unusableToo && load == precise::PreciseLoad::kUnusable)) return true;
  console.err << ForOutput(precise::PreciseLoadMessage(load), options.encoding) << "\n";
  return false;
}

namespace {

// The lines of one function, printed once the function is complete. Its vectors keep their room
// from one function to the next: memory stays that of the longest function.
struct PendingFunction {
  std::vector<uint32_t> addresses;
  // The function is the first `count` of these; the rest, left from longer functions before, are
  // parsed into again: at most as many as the longest function has
  // (precise::kFunctionInstructionLimit). Each keeps its text as given.
  std::vector<precise::Instruction> instructions;
  size_t count = 0;
  precise::FunctionView view;          // the function read, its room kept too
  precise::CommentRoom comments;       // the room comments are made in, kept too

  precise::Instruction& Parse(std::string_view text) {
    if (count == instructions.size()) {
      ++count;
      return instructions.emplace_back(precise::ParseInstruction(text));
    }
    precise::Instruction& instruction = instructions[count++];
    precise::ParseInstructionInto(text, instruction);
    return instruction;
  }
};

// How the piece before ended.
struct PieceBefore {
  bool byReturn = false;  // with a return, or there was none: this piece begins a function
  bool afterCall = false;  // at the padding after a call that does not return
};

// After a jmp or a call that does not return, a piece may be the rest of the same function: it is
// taken for a function's start only where it looks like one.
bool BeginsAFunction(const PendingFunction& pending, PieceBefore before) {
  if (before.byReturn) return true;
  const precise::Instruction* const instructions = pending.instructions.data();
  return precise::StartsLikeAnEntry(pending.addresses.data(), instructions, pending.count) &&
         (!before.afterCall || precise::StartsWithASave(instructions, pending.count));
}

void PrintFunction(const precise::PreciseLibrary& library, const precise::ImportThunks& thunks, PendingFunction& pending,
                   PieceBefore before, const ListingOptions& options, OutputPiece& out, Console& console) {
  if (pending.addresses.empty()) return;
  const bool entry = BeginsAFunction(pending, before);
  precise::FunctionView& view = pending.view;
  precise::AnalyseFunctionInto(std::move(pending.addresses), pending.instructions.data(), pending.count, entry, view);
  precise::ResolveThunkCalls(view, thunks);
  // Each comment is printed as soon as it is made, while its instruction's data is at hand.
  precise::CommentRoom& comments = pending.comments;
  precise::BeginComments(library, view, comments);
  for (size_t i = 0; i < view.instructions.size(); ++i) {
    AppendWalkLine(out, view.addresses[i], view.instructions[i].text(),
                   precise::CommentInstructionInto(library, view, i, comments), !options.brief, options.encoding,
                   console);
  }
  pending.addresses = std::move(view.addresses);
  pending.addresses.clear();
  pending.count = 0;
}

}  // namespace

int RunPreciseAnnotate(const ListingOptions& options, Console& console) {
  precise::PreciseLibrary library;
  if (!LoadPreciseLibraryFor(options, library, console)) return kExitFailure;
  ListingInput listing(options, console);
  if (!listing.Open()) return kExitFailure;
  // The first reading checks every line and, when there is a catalogue to say what an import
  // does, finds the import thunks, which may come after the calls to them.
  precise::ImportThunks thunks;
  const bool checked = library.catalogue ? listing.ForEachLineView([&](const ListingLineView& line) {
    precise::NoteImportThunk(line.address, line.text, thunks);
  })
                                         : listing.CheckAllLines();
  if (!checked) return kExitFailure;

  PendingFunction pending;
  // Room for the longest function from the start: the vectors never move what they hold, and the
  // pages a listing's functions never reach are never touched.
  pending.addresses.reserve(precise::kFunctionInstructionLimit);
  pending.instructions.reserve(precise::kFunctionInstructionLimit);
  precise::FunctionExtent extent;
  // The listing's first line may begin anywhere: it is taken for a function's start only where
  // it looks like one.
  PieceBefore before;
  OutputPiece out;
  out.buffer.resize(kOutputPiece + 4096);
  // Each text is copied into its instruction, which keeps it until the function is printed.
  const bool read = listing.ForEachLineView([&](const ListingLineView& line) {
    const precise::Instruction& instruction = pending.Parse(line.text);
    pending.addresses.push_back(line.address);
    const bool ends = extent.Add(line.address, instruction);
    if (!ends) return;
    PrintFunction(library, thunks, pending, before, options, out, console);
    before = {extent.EndedByReturn(), extent.EndedAfterCall()};
    if (out.used >= kOutputPiece) WritePiece(out, options.encoding, console);
  });
  PrintFunction(library, thunks, pending, before, options, out, console);
  WritePiece(out, options.encoding, console);
  console.out.flush();
  return read && console.out ? kExitSuccess : kExitFailure;
}

int RunPreciseWalk(const ListingOptions& options, bool startGiven, uint32_t startAddress, Console& console) {
  precise::PreciseLibrary library;
  if (!LoadPreciseLibraryFor(options, library, console)) return kExitFailure;
  std::vector<ListingLine> lines;
  if (!ReadListing(options, lines, console)) return kExitFailure;
  if (lines.empty()) {
    console.err << "quillet walk: the listing holds no instruction\n";
    return kExitFailure;
  }
  size_t at = 0;
  if (startGiven && !FindListingLine(lines, startAddress, at)) {
    console.err << "quillet walk: no line of the listing starts at " << FormatLineAddress(startAddress) << "\n";
    return kExitFailure;
  }
  precise::ImportThunks thunks;
  if (library.catalogue) {
    for (const ListingLine& line : lines) precise::NoteImportThunk(line.address, line.text, thunks);
  }
  // The host's precise walk, with the listing as the pane.
  ListingPane pane(lines, at);
  const std::string out =
      PreciseWalkLines(WalkFunctionPrecisely(pane, library, kWalkStepLimit, &thunks), !options.brief);
  console.out << ForOutput(out, options.encoding);
  console.out.flush();
  return console.out ? kExitSuccess : kExitFailure;
}

int RunPreciseCheck(const ListingOptions& options, Console& console) {
  precise::PreciseLibrary library;
  // A library without a usable line is checked all the same: the report says what is wrong.
  if (!LoadPreciseLibraryFor(options, library, console, true)) return kExitFailure;
  const precise::LibraryCheck check = precise::CheckPreciseLibrary(library);
  console.out << ForOutput(precise::FormatLibraryCheck(check), options.encoding);
  console.out.flush();
  if (!console.out) return kExitFailure;
  return check.passed ? kExitSuccess : kExitFailure;
}
