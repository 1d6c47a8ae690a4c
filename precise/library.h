// The precise engine's editable library: one code page 936 text file in the ASM folder, one line
// per form: the form's key, "注释：", then the template with named placeholders.
//
//     mov 注释：把{源}放入{目标}
//
// Empty lines and lines that begin with ";" are notes for the reader. Lines end in CR LF (a lone
// LF is accepted too). The first line of a key is the one used.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "precise/form.h"

struct ApiCatalogue;

namespace precise {

struct LibraryLine {
  int number = 0;     // 1-based line number in the file
  std::string key;    // ASCII, as written before the marker (blanks around it removed)
  std::string templ;  // after the marker
  bool hasMarker = false;
};

// A template taken apart once, when the library is read: runs of its text and the slots between
// them, so that filling it is copying.
struct TemplatePiece {
  uint32_t from = 0;    // a run of text: templ[from, from + length)
  uint32_t length = 0;
  int slot = -1;        // a placeholder's slot; -1 for a run of text
};

struct CompiledTemplate {
  std::string key;
  std::string templ;
  std::vector<TemplatePiece> pieces;
  bool usable = true;  // false: a placeholder names no slot, or a brace is unmatched
  bool plain = true;   // no brace at all: the template is the text itself
};

// A key as the library's index holds it: all its bytes when it is at most 16 long (the first and
// last eight, which may overlap; a shorter one packed with its length), so that most keys are
// compared in two words; a longer one's middle is compared with the compiled template's key.
struct KeyWords {
  uint64_t head = 0;
  uint64_t tail = 0;
  uint32_t size = 0;
};

// A piece of a template as rendering reads it: a run of the library's template text or a slot.
struct RenderPiece {
  uint32_t from = 0;   // a run of text: renderText[from, from + length)
  uint16_t length = 0;
  int16_t slot = -1;   // a placeholder's slot; -1 for a run of text
};

// One place of the index holds all that a look-up and the start of rendering read, so that a
// template is found and filled from one place and two dense arrays (its pieces and their text)
// rather than from the compiled template and its own heap blocks.
struct IndexPlace {
  uint64_t head = 0;        // the key's KeyWords
  uint64_t tail = 0;
  uint32_t size = 0;
  uint32_t at = 0;          // position in `compiled` + 1; 0 for a free place
  uint32_t firstPiece = 0;  // in `renderPieces`
  uint16_t pieceCount = 0;
  bool usable = false;
  bool plain = false;
};

struct PreciseLibrary {
  std::vector<LibraryLine> lines;  // every line that is not empty or a note, in file order
  std::unordered_map<std::string, std::string> templates;  // key -> template of its first line
  // The API catalogue of the same folder, which lets a call to an import say what the function
  // does and a push name the parameter it fills; null when there is none.
  std::shared_ptr<const ApiCatalogue> catalogue;

  // The template of that key, or null.
  const std::string* Find(std::string_view key) const;
  // The same template taken apart, or null.
  const CompiledTemplate* FindCompiled(std::string_view key) const;
  // The index place of that key, or null: what rendering reads.
  const IndexPlace* FindPlace(std::string_view key) const;

  // Built with `templates`: the compiled templates and an open-addressing index of their keys (a
  // size that is a power of two, at most half full).
  std::vector<CompiledTemplate> compiled;
  std::vector<IndexPlace> index;
  // Every template's pieces side by side, and the text of every template one after another.
  std::vector<RenderPiece> renderPieces;
  std::string renderText;
};

// The form's template filled in, appended to `out`. False (and `out` as it was) when the library
// has no line for the form's key or the template needs a slot the form left empty.
bool AppendRendered(const PreciseLibrary& library, const Form& form, std::string& out);

extern const char* const kPreciseLibraryFileName;     // "精确注释库.txt"
extern const char* const kPreciseCommentMarker;       // "注释："
// Shown when the file is missing: the precise engine is not available, the classic one is.
extern const char* const kPreciseLibraryMissingMessage;

// The library made of a file's bytes (up to the first zero byte).
PreciseLibrary PreciseLibraryFromBytes(const std::string& bytes);

// Whether some line of the library has the marker and a template that can be filled for a form
// the engine makes: a library without one would leave every comment empty.
bool HasUsableFormLine(const PreciseLibrary& library);

// How loading the precise engine's files went. Only kLoaded leaves the engine usable; the library
// holds the file's lines for kLoaded and kUnusable (which `quillet check --precise` reports on).
enum class PreciseLoad {
  kLoaded,
  kMissing,             // no library file, or one that cannot be read
  kTooLarge,            // the library over kPreciseLibraryMaxBytes
  kUnusable,            // read, but without a usable form line
  kCatalogueTooLarge,   // the API catalogue beside it over kApiCatalogueMaxBytes
};

// What the user is told when the engine is unavailable, code page 936: for kMissing
// kPreciseLibraryMissingMessage, for the others "精确注释不可用：" and what is wrong.
std::string PreciseLoadMessage(PreciseLoad load);

// Reads kPreciseLibraryFileName from `folder` (code page 936, no trailing separator), and the API
// catalogue beside it when there is one (a missing catalogue only leaves the calls undescribed).
PreciseLoad LoadPreciseLibrary(const std::string& folder, PreciseLibrary& library);

}  // namespace precise
