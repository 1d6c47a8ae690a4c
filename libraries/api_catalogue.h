// The API catalogue: what each imported function of the common Windows modules and the C runtime
// takes and does, read from a code page 936 text file of the ASM folder. Its lines (one record
// each, words separated by blanks; empty lines and lines beginning with ';' are skipped):
//
//   函数 MODULE NAME stdcall|cdecl BYTES|- RETURN (TYPE NAME, TYPE NAME, ...)   a prototype
//   说明 MODULE NAME TEXT                                  what the function does, eax after it
//   参数 MODULE NAME PARAMETER TEXT                        a gloss of one parameter
//   参数 * PARAMETER TEXT                                  a gloss of that parameter name anywhere
//   类型 TYPE BYTES                                        a by-value type wider than 4 bytes
//   别名 PATTERN MODULE...                                 where names a module lacks are found
//
// A description or gloss written for NAME also serves NAMEA and NAMEW (the A/W pairs share it)
// unless they have their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "libraries/library_file.h"

enum class CallingConvention { kUnknown, kStdcall, kCdecl };

// The words and texts of the records are views into the catalogue's `text`, which keeps the file's
// bytes: reading the file makes no string per field.

struct ApiParameter {
  std::string_view type;   // as the prototype writes it ("LPCSTR", "const char *")
  std::string_view name;   // empty when the prototype gives none
  std::string_view gloss;  // code page 936; empty when there is none
  int slots = 1;           // 4-byte stack slots the argument takes
};

// The parameters of one function: a stretch of the catalogue's `parameters`, which keeps those of
// all its functions in one block.
class ApiParameters {
 public:
  ApiParameters() = default;
  ApiParameters(ApiParameter* first, size_t count) : first_(first), count_(count) {}

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const ApiParameter& operator[](size_t i) const { return first_[i]; }
  const ApiParameter* begin() const { return first_; }
  const ApiParameter* end() const { return first_ + count_; }
  ApiParameter* begin() { return first_; }
  ApiParameter* end() { return first_ + count_; }

 private:
  ApiParameter* first_ = nullptr;
  size_t count_ = 0;
};

// The views first and the small fields together, with no padding between them: a catalogue
// holds thousands of functions.
struct ApiFunction {
  std::string_view module;  // lower case, as the catalogue writes it
  std::string_view name;    // in its own case
  std::string_view returnType;
  std::string_view description;  // code page 936; empty when there is none
  ApiParameters parameters;      // in order, parameter 1 first; without the "..."
  CallingConvention convention = CallingConvention::kUnknown;
  int stackBytes = -1;        // the argument bytes the export is known to take; -1 when unknown
  int line = 0;               // the line that declared it
  bool hasPrototype = false;  // false: only a description is known
  bool variadic = false;
};

// A description (说明) or gloss (参数) line, as written.
struct ApiNote {
  enum Kind { kDescription, kGloss, kCommonGloss } kind = kDescription;
  std::string_view module, name, parameter, text;
  int line = 0;
  bool used = false;  // whether some function took it
};

struct ApiAlias {
  std::string pattern;  // a module name, or a prefix followed by '*'
  std::vector<std::string> targets;
  int line = 0;
};

struct ApiWideType {
  std::string_view type;
  int bytes = 0;
  int line = 0;
};

// A line the loader could not take as it is; the message is ASCII.
struct CatalogueProblem {
  int line = 0;
  std::string message;
};

// The functions by module and name: an open-addressing table of positions in `functions` (plus
// one; 0 for a free place), sized once for the file's lines, a power of two.
struct ApiFunctionIndex {
  std::vector<uint32_t> places;
  size_t count = 0;
  size_t size() const { return count; }
};

// Moved, never copied: the functions view the parameters it holds.
struct ApiCatalogue {
  ApiCatalogue() = default;
  ApiCatalogue(ApiCatalogue&&) = default;
  ApiCatalogue& operator=(ApiCatalogue&&) = default;
  ApiCatalogue(const ApiCatalogue&) = delete;
  ApiCatalogue& operator=(const ApiCatalogue&) = delete;

  std::shared_ptr<const std::string> text;  // the file's bytes, which the records view
  std::vector<ApiFunction> functions;  // in file order
  std::vector<ApiParameter> parameters;  // of all the functions, each function's in a row
  std::vector<ApiNote> notes;
  std::vector<ApiAlias> aliases;
  std::vector<ApiWideType> wideTypes;
  // Ill-formed and duplicate lines, which are left out; after kMaxCatalogueProblems of them the
  // rest of the file is not read, and a last problem says so.
  std::vector<CatalogueProblem> problems;
  ApiFunctionIndex index;
};

constexpr size_t kMaxCatalogueProblems = 1000;

// The catalogue's file name in the libraries' folder (code page 936).
extern const char* const kApiCatalogueFileName;  // "API函数说明.txt"

// The catalogue held in a file's bytes: lines end in CR LF (an LF alone also ends one).
ApiCatalogue ParseApiCatalogue(std::string_view bytes);

// Loads the catalogue file from `folder` (code page 936, no trailing separator), of at most
// kApiCatalogueMaxBytes. The catalogue is empty unless the file was read.
FileRead LoadApiCatalogueFrom(const std::string& folder, ApiCatalogue& catalogue);

// "ASM文件夹下的API函数说明.txt过大（超过4MB）", code page 936.
std::string ApiCatalogueTooLargeText();

// A module name as the lookup compares it: ASCII lower case, without a ".dll" ending.
std::string ModuleKey(std::string_view module);

// The function `name` (in its own case) of `module` (any case, with or without ".dll"); when the
// module has no such function, the first of its aliases' modules that has it. Null when none.
const ApiFunction* FindApiFunction(const ApiCatalogue& catalogue, std::string_view module, std::string_view name);
