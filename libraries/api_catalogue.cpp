#include "libraries/api_catalogue.h"

#include <cstddef>

#include "platform/platform.h"

const char* const kApiCatalogueFileName = "API\xBA\xAF\xCA\xFD\xCB\xB5\xC3\xF7.txt";  // API函数说明.txt

namespace {

// The line keywords, code page 936.
constexpr std::string_view kFunctionWord = "\xBA\xAF\xCA\xFD";     // 函数
constexpr std::string_view kDescriptionWord = "\xCB\xB5\xC3\xF7";  // 说明
constexpr std::string_view kGlossWord = "\xB2\xCE\xCA\xFD";        // 参数
constexpr std::string_view kTypeWord = "\xC0\xE0\xD0\xCD";         // 类型
constexpr std::string_view kAliasWord = "\xB1\xF0\xC3\xFB";        // 别名

// The catalogue's separators are ASCII bytes below 0x40, which are never the second byte of a
// double-byte character, so the lines can be cut at them byte by byte.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The next blank-separated word of `rest`, which loses it and the blanks after it.
std::string_view NextWord(std::string_view& rest) {
  rest = Trimmed(rest);
  size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  const std::string_view word = rest.substr(0, end);
  rest = Trimmed(rest.substr(end));
  return word;
}

bool IsIdentifier(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!letter) return false;
  }
  return !(text[0] >= '0' && text[0] <= '9');
}

bool IsModuleName(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// A decimal number of at most six digits; -1 when the text is not one.
int SmallNumber(std::string_view text) {
  if (text.empty() || text.size() > 6) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The pieces of a parameter list between commas outside parentheses; false when the parentheses
// do not pair up.
bool SplitParameters(std::string_view list, std::vector<std::string_view>& pieces) {
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == '(') ++depth;
    if (list[i] == ')' && --depth < 0) return false;
    if (list[i] == ',' && depth == 0) {
      pieces.push_back(Trimmed(list.substr(start, i - start)));
      start = i + 1;
    }
  }
  if (depth != 0) return false;
  const std::string_view last = Trimmed(list.substr(start));
  if (!last.empty() || !pieces.empty()) pieces.push_back(last);
  return true;
}

std::string FunctionKey(std::string_view module, std::string_view name) {
  return ModuleKey(module) + "!" + std::string(name);
}

class Parser {
 public:
  explicit Parser(ApiCatalogue& catalogue) : c_(catalogue) {}

  void Line(std::string_view line, int number) {
    line_ = number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Trimmed(line).empty() || Trimmed(line).front() == ';') return;
    std::string_view rest = line;
    const std::string_view word = NextWord(rest);
    if (word == kFunctionWord) return Function(rest);
    if (word == kDescriptionWord) return Note(ApiNote::kDescription, rest);
    if (word == kGlossWord) return Note(ApiNote::kGloss, rest);
    if (word == kTypeWord) return WideType(rest);
    if (word == kAliasWord) return Alias(rest);
    Problem("unknown line: it must begin with a record word or ';'");
  }

 private:
  void Problem(std::string message) { c_.problems.push_back({line_, std::move(message)}); }

  void Function(std::string_view rest) {
    ApiFunction f;
    f.line = line_;
    f.hasPrototype = true;
    f.module = std::string(NextWord(rest));
    f.name = std::string(NextWord(rest));
    const std::string_view convention = NextWord(rest);
    const std::string_view stack = NextWord(rest);
    if (!IsModuleName(f.module) || f.module != ModuleKey(f.module)) {
      return Problem("function: the module must be a lower-case name without .dll");
    }
    if (!IsIdentifier(f.name)) return Problem("function: the name is not a function name");
    if (convention == "stdcall") f.convention = CallingConvention::kStdcall;
    else if (convention == "cdecl") f.convention = CallingConvention::kCdecl;
    else return Problem("function: the calling convention must be stdcall or cdecl");
    if (stack != "-") {
      f.stackBytes = SmallNumber(stack);
      if (f.stackBytes < 0 || f.stackBytes % 4 != 0) {
        return Problem("function: the argument bytes must be a multiple of 4 or -");
      }
    }
    const size_t open = rest.find('(');
    if (open == std::string_view::npos || rest.back() != ')') {
      return Problem("function: the parameters must follow in parentheses at the end of the line");
    }
    f.returnType = std::string(Trimmed(rest.substr(0, open)));
    if (f.returnType.empty()) return Problem("function: the return type is missing");
    std::vector<std::string_view> pieces;
    if (!SplitParameters(rest.substr(open + 1, rest.size() - open - 2), pieces)) {
      return Problem("function: the parentheses of the parameters do not pair up");
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
      const std::string_view piece = pieces[i];
      if (piece == "...") {
        if (i + 1 != pieces.size()) return Problem("function: \"...\" must be the last parameter");
        f.variadic = true;
        continue;
      }
      const size_t blank = piece.find_last_of(" \t");
      if (blank == std::string_view::npos) return Problem("function: a parameter needs a type and a name (? for none)");
      ApiParameter p;
      p.type = std::string(Trimmed(piece.substr(0, blank)));
      const std::string_view name = piece.substr(blank + 1);
      if (name != "?") {
        if (!IsIdentifier(name)) return Problem("function: a parameter's name must be a name or ?");
        p.name = std::string(name);
      }
      f.parameters.push_back(std::move(p));
    }
    if (!c_.index.emplace(FunctionKey(f.module, f.name), c_.functions.size()).second) {
      return Problem("duplicate function " + f.module + "." + f.name + " (first on line " +
                     std::to_string(c_.functions[c_.index[FunctionKey(f.module, f.name)]].line) + ")");
    }
    c_.functions.push_back(std::move(f));
  }

  void Note(ApiNote::Kind kind, std::string_view rest) {
    ApiNote note;
    note.kind = kind;
    note.line = line_;
    note.module = std::string(NextWord(rest));
    if (kind == ApiNote::kGloss && note.module == "*") {
      note.kind = ApiNote::kCommonGloss;
      note.module.clear();
    } else {
      note.name = std::string(NextWord(rest));
      if (!IsModuleName(note.module) || note.module != ModuleKey(note.module) || !IsIdentifier(note.name)) {
        return Problem("a lower-case module and a function name must follow the record word");
      }
    }
    if (note.kind != ApiNote::kDescription) {
      note.parameter = std::string(NextWord(rest));
      if (!IsIdentifier(note.parameter)) return Problem("gloss: the parameter's name is missing");
    }
    note.text = std::string(rest);
    if (note.text.empty()) return Problem("the text is missing");
    const std::string key = std::to_string(note.kind) + note.module + "!" + note.name + "!" + note.parameter;
    const auto [first, fresh] = noteLines_.emplace(key, line_);
    if (!fresh) return Problem("duplicate text for the same entry (first on line " + std::to_string(first->second) + ")");
    c_.notes.push_back(std::move(note));
  }

  void WideType(std::string_view rest) {
    const size_t blank = rest.find_last_of(" \t");
    const int bytes = blank == std::string_view::npos ? -1 : SmallNumber(rest.substr(blank + 1));
    if (bytes <= 4) return Problem("type: a type name and its size in bytes (more than 4) must follow");
    c_.wideTypes.push_back({std::string(Trimmed(rest.substr(0, blank))), bytes, line_});
  }

  void Alias(std::string_view rest) {
    ApiAlias alias;
    alias.line = line_;
    alias.pattern = ModuleKey(NextWord(rest));
    while (!rest.empty()) alias.targets.push_back(ModuleKey(NextWord(rest)));
    if (!IsModuleName(alias.pattern) || alias.targets.empty()) {
      return Problem("alias: a module name or pattern and the modules it stands for must follow");
    }
    c_.aliases.push_back(std::move(alias));
  }

  ApiCatalogue& c_;
  int line_ = 0;
  std::unordered_map<std::string, int> noteLines_;
};

// The slots an argument of the type takes on the stack.
int SlotsOf(const std::string& type, const std::unordered_map<std::string, int>& wide) {
  std::string_view bare = type;
  if (bare.substr(0, 6) == "const ") bare.remove_prefix(6);
  const auto found = wide.find(std::string(bare));
  return found == wide.end() ? 1 : (found->second + 3) / 4;
}

bool EndsInAW(const std::string& name) {
  return name.size() > 1 && (name.back() == 'A' || name.back() == 'W');
}

// Gives every function its description and its parameters their slots and glosses.
void Resolve(ApiCatalogue& c) {
  std::unordered_map<std::string, int> wide;
  for (const ApiWideType& t : c.wideTypes) wide.emplace(t.type, t.bytes);
  std::unordered_map<std::string, ApiNote*> descriptions, glosses, common;
  for (ApiNote& note : c.notes) {
    if (note.kind == ApiNote::kDescription) descriptions.emplace(FunctionKey(note.module, note.name), &note);
    if (note.kind == ApiNote::kGloss) glosses.emplace(FunctionKey(note.module, note.name) + "!" + note.parameter, &note);
    if (note.kind == ApiNote::kCommonGloss) common.emplace(note.parameter, &note);
  }
  // A description with no prototype of its own nor of an A/W form still names a function.
  for (ApiNote& note : c.notes) {
    if (note.kind != ApiNote::kDescription) continue;
    const std::string key = FunctionKey(note.module, note.name);
    if (c.index.count(key) || c.index.count(key + "A") || c.index.count(key + "W")) continue;
    ApiFunction f;
    f.module = note.module;
    f.name = note.name;
    f.line = note.line;
    c.index.emplace(key, c.functions.size());
    c.functions.push_back(std::move(f));
  }
  // The note for the function itself, else for its name without the A or W.
  auto take = [](const std::unordered_map<std::string, ApiNote*>& notes, const std::string& key,
                 const std::string& pairKey) -> ApiNote* {
    auto found = notes.find(key);
    if (found == notes.end() && !pairKey.empty()) found = notes.find(pairKey);
    if (found == notes.end()) return nullptr;
    found->second->used = true;
    return found->second;
  };
  for (ApiFunction& f : c.functions) {
    const std::string key = FunctionKey(f.module, f.name);
    const std::string pairKey = EndsInAW(f.name) ? key.substr(0, key.size() - 1) : std::string();
    if (ApiNote* note = take(descriptions, key, pairKey)) f.description = note->text;
    for (ApiParameter& p : f.parameters) {
      p.slots = p.type.find('*') == std::string::npos ? SlotsOf(p.type, wide) : 1;
      if (p.name.empty()) continue;
      ApiNote* note = take(glosses, key + "!" + p.name, pairKey.empty() ? pairKey : pairKey + "!" + p.name);
      if (note == nullptr) note = take(common, p.name, "");
      if (note != nullptr) p.gloss = note->text;
    }
  }
}

}  // namespace

std::string ModuleKey(std::string_view module) {
  std::string key(module);
  for (char& ch : key) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  if (key.size() > 4 && key.compare(key.size() - 4, 4, ".dll") == 0) key.resize(key.size() - 4);
  return key;
}

ApiCatalogue ParseApiCatalogue(std::string_view bytes) {
  ApiCatalogue catalogue;
  Parser parser(catalogue);
  int number = 0;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    parser.Line(bytes.substr(0, end), ++number);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  Resolve(catalogue);
  return catalogue;
}

bool LoadApiCatalogueFrom(const std::string& folder, ApiCatalogue& catalogue) {
  catalogue = ApiCatalogue();
  std::string bytes;
  const std::u16string path = platform::Cp936ToUtf16(folder + "/" + kApiCatalogueFileName);
  if (!platform::IsExistingFile(path) || !platform::ReadWholeFile(path, bytes)) return false;
  catalogue = ParseApiCatalogue(bytes);
  return true;
}

const ApiFunction* FindApiFunction(const ApiCatalogue& catalogue, std::string_view module, std::string_view name) {
  const std::string key = ModuleKey(module);
  auto found = catalogue.index.find(key + "!" + std::string(name));
  if (found != catalogue.index.end()) return &catalogue.functions[found->second];
  for (const ApiAlias& alias : catalogue.aliases) {
    const std::string& p = alias.pattern;
    const bool matches = !p.empty() && p.back() == '*' ? key.compare(0, p.size() - 1, p, 0, p.size() - 1) == 0 &&
                                                             key.size() >= p.size() - 1
                                                       : key == p;
    if (!matches) continue;
    for (const std::string& target : alias.targets) {
      found = catalogue.index.find(target + "!" + std::string(name));
      if (found != catalogue.index.end()) return &catalogue.functions[found->second];
    }
  }
  return nullptr;
}

int DisplayLength(std::string_view text) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i, ++count) {
    if (static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size()) ++i;
  }
  return count;
}
