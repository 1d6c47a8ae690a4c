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

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class CallingConvention { kUnknown, kStdcall, kCdecl };

struct ApiParameter {
  std::string type;   // as the prototype writes it ("LPCSTR", "const char *")
  std::string name;   // empty when the prototype gives none
  std::string gloss;  // code page 936; empty when there is none
  int slots = 1;      // 4-byte stack slots the argument takes
};

struct ApiFunction {
  std::string module;  // lower case, as the catalogue writes it
  std::string name;    // in its own case
  bool hasPrototype = false;  // false: only a description is known
  CallingConvention convention = CallingConvention::kUnknown;
  int stackBytes = -1;  // the argument bytes the export is known to take; -1 when unknown
  std::string returnType;
  std::vector<ApiParameter> parameters;  // in order, parameter 1 first; without the "..."
  bool variadic = false;
  std::string description;  // code page 936; empty when there is none
  int line = 0;             // the line that declared it
};

// A description (说明) or gloss (参数) line, as written.
struct ApiNote {
  enum Kind { kDescription, kGloss, kCommonGloss } kind = kDescription;
  std::string module, name, parameter, text;
  int line = 0;
  bool used = false;  // whether some function took it
};

struct ApiAlias {
  std::string pattern;  // a module name, or a prefix followed by '*'
  std::vector<std::string> targets;
  int line = 0;
};

struct ApiWideType {
  std::string type;
  int bytes = 0;
  int line = 0;
};

// A line the loader could not take as it is; the message is ASCII.
struct CatalogueProblem {
  int line = 0;
  std::string message;
};

struct ApiCatalogue {
  std::vector<ApiFunction> functions;  // in file order
  std::vector<ApiNote> notes;
  std::vector<ApiAlias> aliases;
  std::vector<ApiWideType> wideTypes;
  std::vector<CatalogueProblem> problems;  // ill-formed and duplicate lines, which are left out
  std::unordered_map<std::string, size_t> index;  // ModuleKey(module) + '!' + name -> functions
};

// The catalogue's file name in the libraries' folder (code page 936).
extern const char* const kApiCatalogueFileName;  // "API函数说明.txt"

// The catalogue held in a file's bytes: lines end in CR LF (an LF alone also ends one).
ApiCatalogue ParseApiCatalogue(std::string_view bytes);

// Loads the catalogue file from `folder` (code page 936, no trailing separator). False, with an
// empty catalogue, when there is no such file.
bool LoadApiCatalogueFrom(const std::string& folder, ApiCatalogue& catalogue);

// A module name as the lookup compares it: ASCII lower case, without a ".dll" ending.
std::string ModuleKey(std::string_view module);

// The function `name` (in its own case) of `module` (any case, with or without ".dll"); when the
// module has no such function, the first of its aliases' modules that has it. Null when none.
const ApiFunction* FindApiFunction(const ApiCatalogue& catalogue, std::string_view module, std::string_view name);

// Characters of a code page 936 text as a reader counts them: a double-byte character is one.
int DisplayLength(std::string_view text);
