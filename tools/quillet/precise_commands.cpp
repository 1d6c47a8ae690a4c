#include "tools/quillet/precise_commands.h"

#include <ostream>

#include "libraries/feature_library.h"
#include "precise/call_notes.h"
#include "precise/commenter.h"
#include "precise/function_split.h"
#include "precise/library_check.h"
#include "listing/listing_pane.h"
#include "text/encoding.h"
#include "tools/quillet/library_files.h"
#include "tools/quillet/listing_input.h"
#include "tools/quillet/output_piece.h"
#include "tools/quillet/standard_output.h"
#include "tools/quillet/walk_lines.h"
#include "walk/line_output.h"
#include "walk/precise_walk.h"

namespace {

const char* const kNotice = "\xD7\xA2\xD2\xE2\xA3\xBA";  // 注意：
// ，导入函数不加说明
const char* const kNoCatalogueGlosses = "\xA3\xAC\xB5\xBC\xC8\xEB\xBA\xAF\xCA\xFD\xB2\xBB\xBC\xD3\xCB\xB5\xC3\xF7";

}  // namespace

bool LoadPreciseLibraryFor(const ListingOptions& options, precise::PreciseLibrary& library, Console& console,
                           bool unusableToo) {
  Text folder;
  if (!LibraryFolder(options, folder, console)) return false;
  const Text problem = PreciseLibraryFileProblem(folder);
  if (!problem.empty()) {
    console.err << ForOutput(problem, options.encoding) << "\n";
    return false;
  }
  const precise::PreciseLoad load = precise::LoadPreciseLibrary(folder, library);
  if (load != precise::PreciseLoad::kLoaded && !(unusableToo && load == precise::PreciseLoad::kUnusable)) {
    console.err << ForOutput(precise::PreciseLoadMessage(load), options.encoding) << "\n";
    return false;
  }
  // Without the catalogue the engine works on, naming calls by their module alone: a catalogue
  // that is there but cannot be read is worth a word, not a stop.
  const Text catalogue = CatalogueFileProblem(folder);
  if (!catalogue.empty()) console.err << ForOutput(kNotice + catalogue + kNoCatalogueGlosses, options.encoding) << "\n";
  return true;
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

// Prints the pending function's lines; false when a write failed.
bool PrintFunction(const precise::PreciseLibrary& library, const precise::ImportThunks& thunks, PendingFunction& pending,
                   PieceBefore before, const ListingOptions& options, OutputPiece& out, Console& console) {
  if (pending.addresses.empty()) return true;
  const bool entry = BeginsAFunction(pending, before);
  precise::FunctionView& view = pending.view;
  precise::AnalyseFunctionInto(std::move(pending.addresses), pending.instructions.data(), pending.count, entry, view);
  precise::ResolveThunkCalls(view, thunks);
  // Each comment is printed as soon as it is made, while its instruction's data is at hand.
  precise::CommentRoom& comments = pending.comments;
  precise::BeginComments(library, view, comments);
  bool written = true;
  for (size_t i = 0; i < view.instructions.size() && written; ++i) {
    written = AppendWalkLine(out, view.addresses[i], view.instructions[i].text(),
                             precise::CommentInstructionInto(library, view, i, comments), !options.brief,
                             options.encoding, console);
  }
  pending.addresses = std::move(view.addresses);
  pending.addresses.clear();
  pending.count = 0;
  return written;
}

}  // namespace

int RunPreciseAnnotate(const ListingOptions& options, Console& console) {
  precise::PreciseLibrary library;
  if (!LoadPreciseLibraryFor(options, library, console)) return kExitFailure;
  ListingInput listing(options, console);
  if (!listing.Open(2)) return kExitFailure;
  // The first reading checks every line and, when there is a catalogue to say what an import
  // does, finds the import thunks, which may come after the calls to them.
  precise::ImportThunks thunks;
  const bool checked = library.catalogue ? listing.ForEachLineView([&](const ListingLineView& line) {
    precise::NoteImportThunk(line.address, line.text, thunks);
    return true;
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
    if (!ends) return true;
    if (!PrintFunction(library, thunks, pending, before, options, out, console)) return false;
    before = {extent.EndedByReturn(), extent.EndedAfterCall()};
    return out.used < kOutputPiece || WritePiece(out, options.encoding, console);
  });
  if (!read || !PrintFunction(library, thunks, pending, before, options, out, console) ||
      !WritePiece(out, options.encoding, console)) {
    return kExitFailure;
  }
  return FinishOutput(console);
}

int RunPreciseWalk(const ListingOptions& options, bool startGiven, uint32_t startAddress, Console& console) {
  precise::PreciseLibrary library;
  if (!LoadPreciseLibraryFor(options, library, console)) return kExitFailure;
  // The import thunks may lie anywhere in the listing, also outside the walk's reach.
  precise::ImportThunks thunks;
  std::vector<ListingLine> lines;
  const bool read = ReadWalkLines(options, startGiven, startAddress, lines, console, [&](const ListingLine& line) {
    if (library.catalogue) precise::NoteImportThunk(line.address, line.text, thunks);
  });
  if (!read) return kExitFailure;
  // The host's precise walk, with the listing as the pane.
  ListingPane pane(lines, 0);
  const std::string out =
      PreciseWalkLines(WalkFunctionPrecisely(pane, library, kWalkStepLimit, &thunks), !options.brief);
  return PrintAndFinish(console, ForOutput(out, options.encoding));
}

int RunPreciseCheck(const ListingOptions& options, Console& console) {
  precise::PreciseLibrary library;
  // A library without a usable line is checked all the same: the report says what is wrong.
  if (!LoadPreciseLibraryFor(options, library, console, true)) return kExitFailure;
  const precise::LibraryCheck check = precise::CheckPreciseLibrary(library);
  if (PrintAndFinish(console, ForOutput(precise::FormatLibraryCheck(check), options.encoding)) != kExitSuccess) {
    return kExitFailure;
  }
  return check.passed ? kExitSuccess : kExitFailure;
}
