// The engine a listing command comments with, chosen once from --precise: the classic one with its
// six feature libraries, or the precise one with its library and the API catalogue. Each command
// loads it with LoadEngine and then only asks it for comments; neither knows which one it has.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "listing/listing.h"
#include "text/text.h"
#include "tools/quillet/command.h"
#include "tools/quillet/inputs.h"
#include "tools/quillet/output_piece.h"
#include "walk/walk.h"

class Engine {
 public:
  virtual ~Engine() = default;

  // Whether the engine wants to see every line of the listing before it comments one (the import
  // thunks the precise engine names calls by may come after the calls to them). Otherwise the
  // listing is only checked first.
  virtual bool NotesLines() const { return false; }
  virtual void NoteLine(uint32_t /*address*/, std::string_view /*text*/) {}

  // quillet annotate: the line's comment appended to `out`, or the line held until its function is
  // complete and then the function's lines. False when a write failed.
  virtual bool AnnotateLine(const ListingLineView& line, OutputPiece& out) = 0;
  // The lines still held at the listing's end appended to `out`; false when a write failed.
  virtual bool FinishAnnotation(OutputPiece& /*out*/) { return true; }

  // quillet walk: the walk from the pane's first line, as the output window's lines (code page 936).
  virtual Text Walk(WalkPane& pane, bool fullFormat) = 0;

  // quillet check: the engine's library checked and the report printed; `listings` (the classic
  // engine's only) also run through it. The exit status.
  virtual int Check(const std::vector<std::string>& listings) = 0;
};

// What the engine is loaded for: a library is checked even when the engine could not use it.
enum class EngineUse { kComment, kCheck };

// The engine --precise chooses, loaded from LibraryFolder(options). Null after printing why the
// engine cannot work (a folder name outside code page 936, a library missing, unreadable or too
// large); the command then exits with kExitFailure. The engine keeps `options` and `console`.
std::unique_ptr<Engine> LoadEngine(const ListingOptions& options, Console& console,
                                   EngineUse use = EngineUse::kComment);

// The two engines, from the folder of the libraries (code page 936).
std::unique_ptr<Engine> LoadClassicEngine(const Text& folder, const ListingOptions& options, Console& console);
std::unique_ptr<Engine> LoadPreciseEngine(const Text& folder, const ListingOptions& options, Console& console,
                                          EngineUse use);
