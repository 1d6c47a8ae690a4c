// The precise engine in the tool: its library and the API catalogue beside it, the listing
// commented a function at a time (each line with its function as context), and the library's check
// against the engine's forms.
#include <ostream>

#include "libraries/feature_library.h"
#include "precise/call_notes.h"
#include "precise/commenter.h"
#include "precise/function_split.h"
#include "precise/library.h"
#include "precise/library_check.h"
#include "text/encoding.h"
#include "tools/quillet/engine.h"
#include "tools/quillet/library_files.h"
#include "tools/quillet/standard_output.h"
#include "walk/line_output.h"
#include "walk/precise_walk.h"

namespace {

const char* const kNotice = "\xD7\xA2\xD2\xE2\xA3\xBA";  // 注意：
// ，导入函数不加说明
const char* const kNoCatalogueGlosses = "\xA3\xAC\xB5\xBC\xC8\xEB\xBA\xAF\xCA\xFD\xB2\xBB\xBC\xD3\xCB\xB5\xC3\xF7";

// Loads the precise library from `folder`. When the engine cannot use it (missing, too large,
// without a usable line, or a catalogue too large beside it), prints the engine's message on
// standard error (ending with a line feed): false. `unusableToo`: a library read without a usable
// line is taken as well.
bool LoadLibrary(const Text& folder, const ListingOptions& options, precise::PreciseLibrary& library, Console& console,
                 bool unusableToo) {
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

class PreciseEngine : public Engine {
 public:
  PreciseEngine(const ListingOptions& options, Console& console) : options_(options), console_(console) {}

  bool Load(const Text& folder, EngineUse use) {
    // A library without a usable line is checked all the same: the report says what is wrong.
    return LoadLibrary(folder, options_, library_, console_, use == EngineUse::kCheck);
  }

  // With a catalogue to say what an import does, calls to an import thunk are named by it.
  bool NotesLines() const override { return library_.catalogue != nullptr; }
  void NoteLine(uint32_t address, std::string_view text) override {
    precise::NoteImportThunk(address, text, thunks_);
  }

  // Each text is copied into its instruction, which keeps it until the function is printed.
  bool AnnotateLine(const ListingLineView& line, OutputPiece& out) override {
    // Room for the longest function from the first line: the vectors never move what they hold,
    // and the pages a listing's functions never reach are never touched.
    if (pending_.instructions.capacity() == 0) {
      pending_.addresses.reserve(precise::kFunctionInstructionLimit);
      pending_.instructions.reserve(precise::kFunctionInstructionLimit);
    }
    const precise::Instruction& instruction = pending_.Parse(line.text);
    pending_.addresses.push_back(line.address);
    if (!extent_.Add(line.address, instruction)) return true;
    if (!PrintFunction(out)) return false;
    before_ = {extent_.EndedByReturn(), extent_.EndedAfterCall()};
    return true;
  }

  bool FinishAnnotation(OutputPiece& out) override { return PrintFunction(out); }

  // The host's precise walk, with the listing as the pane.
  Text Walk(WalkPane& pane, bool fullFormat) override {
    return PreciseWalkLines(WalkFunctionPrecisely(pane, library_, kWalkStepLimit, &thunks_), fullFormat);
  }

  int Check(const std::vector<std::string>& /*listings*/) override {
    const precise::LibraryCheck check = precise::CheckPreciseLibrary(library_);
    if (PrintAndFinish(console_, ForOutput(precise::FormatLibraryCheck(check), options_.encoding)) != kExitSuccess) {
      return kExitFailure;
    }
    return check.passed ? kExitSuccess : kExitFailure;
  }

 private:
  bool PrintFunction(OutputPiece& out);

  const ListingOptions& options_;
  Console& console_;
  precise::PreciseLibrary library_;
  precise::ImportThunks thunks_;  // the listing's import thunks, with the catalogue only
  PendingFunction pending_;
  precise::FunctionExtent extent_;
  // The listing's first line may begin anywhere: it is taken for a function's start only where
  // it looks like one.
  PieceBefore before_;
};

// Prints the pending function's lines; false when a write failed.
bool PreciseEngine::PrintFunction(OutputPiece& out) {
  PendingFunction& pending = pending_;
  if (pending.addresses.empty()) return true;
  const bool entry = BeginsAFunction(pending, before_);
  precise::FunctionView& view = pending.view;
  precise::AnalyseFunctionInto(std::move(pending.addresses), pending.instructions.data(), pending.count, entry, view);
  precise::ResolveThunkCalls(view, thunks_);
  // Each comment is printed as soon as it is made, while its instruction's data is at hand.
  precise::CommentRoom& comments = pending.comments;
  precise::BeginComments(library_, view, comments);
  bool written = true;
  for (size_t i = 0; i < view.instructions.size() && written; ++i) {
    written = AppendWalkLine(out, view.addresses[i], view.instructions[i].text(),
                             precise::CommentInstructionInto(library_, view, i, comments), !options_.brief,
                             options_.encoding, console_);
  }
  pending.addresses = std::move(view.addresses);
  pending.addresses.clear();
  pending.count = 0;
  return written;
}

}  // namespace

std::unique_ptr<Engine> LoadPreciseEngine(const Text& folder, const ListingOptions& options, Console& console,
                                          EngineUse use) {
  auto engine = std::make_unique<PreciseEngine>(options, console);
  if (!engine->Load(folder, use)) return nullptr;
  return engine;
}
