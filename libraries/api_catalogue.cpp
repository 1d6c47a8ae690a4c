#include "libraries/api_catalogue.h"

#include <cstddef>
#include <cstring>
#include <unordered_map>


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

size_t SkipBlanks(std::string_view text, size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

// The next blank-separated word of `rest`, which loses it and the blanks after it. The line was
// trimmed at its end, so only blanks in front are skipped.
std::string_view NextWord(std::string_view& rest) {
  const size_t start = SkipBlanks(rest, 0);
  size_t end = start;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  const std::string_view word = rest.substr(start, end - start);
  rest.remove_prefix(SkipBlanks(rest, end));
  return word;
}

// The last blank of the text; npos when there is none.
size_t LastBlank(std::string_view text) {
  for (size_t i = text.size(); i-- > 0;) {
    if (IsBlank(text[i])) return i;
  }
  return std::string_view::npos;
}

// The bytes a name may hold, by byte value: letters, digits and '_'.
struct NameBytes {
  bool allowed[256] = {};
  constexpr NameBytes() {
    for (int c = 0; c < 256; ++c) {
      allowed[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }
  }
};
constexpr NameBytes kNameBytes;

bool IsIdentifier(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!kNameBytes.allowed[static_cast<unsigned char>(c)]) return false;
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
    if (static_cast<unsigned char>(list[i]) > ',') continue;  // letters and most of a type: none of "(),"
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

// Whether the module name is already as ModuleKey makes it: no capital letter, no ".dll" ending.
bool IsModuleKey(std::string_view module) {
  for (char c : module) {
    if (c >= 'A' && c <= 'Z') return false;
  }
  return !(module.size() > 4 && module.substr(module.size() - 4) == ".dll");
}

// The hash of a key of a few short words, each taken eight bytes at a time and its length, so
// that ("ab", "c") and ("a", "bc") differ.
constexpr uint64_t kHashStart = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kHashFactor = 0xFF51AFD7ED558CCDull;
uint64_t HashWord(uint64_t hash, std::string_view word) {
  const char* p = word.data();
  const size_t size = word.size();
  size_t n = size;
  for (; n > 8; p += 8, n -= 8) {
    uint64_t bytes = 0;
    std::memcpy(&bytes, p, 8);
    hash = (hash ^ bytes) * kHashFactor;
    hash ^= hash >> 32;
  }
  // The rest: the word's last eight bytes (which may overlap those above), else two fours that
  // may overlap, else the few bytes one by one.
  uint64_t last = 0;
  if (size >= 8) {
    std::memcpy(&last, word.data() + size - 8, 8);
  } else if (size >= 4) {
    uint32_t first4 = 0;
    uint32_t last4 = 0;
    std::memcpy(&first4, p, 4);
    std::memcpy(&last4, p + size - 4, 4);
    last = first4 | uint64_t{last4} << 32;
  } else {
    for (size_t i = 0; i < size; ++i) last = last << 8 | static_cast<unsigned char>(p[i]);
  }
  hash = (hash ^ last ^ uint64_t{size} << 56) * kHashFactor;
  return hash ^ (hash >> 32);
}

// Room for `records` keys at most half full, a power of two.
size_t TableSize(size_t records) {
  size_t size = 16;
  while (size < 2 * records) size *= 2;
  return size;
}

// The place of the function `name` of `module` (a key) in the index: the one holding it, else
// the free one where it would go.
size_t IndexPlace(const ApiCatalogue& c, std::string_view module, std::string_view name) {
  const size_t mask = c.index.places.size() - 1;
  size_t place = static_cast<size_t>(HashWord(HashWord(kHashStart, module), name)) & mask;
  for (; c.index.places[place] != 0; place = (place + 1) & mask) {
    const ApiFunction& f = c.functions[c.index.places[place] - 1];
    if (f.name == name && f.module == module) break;
  }
  return place;
}

const ApiFunction* IndexFind(const ApiCatalogue& c, std::string_view module, std::string_view name) {
  if (c.index.places.empty()) return nullptr;
  const uint32_t at = c.index.places[IndexPlace(c, module, name)];
  return at == 0 ? nullptr : &c.functions[at - 1];
}

// Adds the function about to be appended to `functions`; false when the module has one of that
// name already.
bool IndexAdd(ApiCatalogue& c, std::string_view module, std::string_view name) {
  const size_t place = IndexPlace(c, module, name);
  if (c.index.places[place] != 0) return false;
  c.index.places[place] = static_cast<uint32_t>(c.functions.size() + 1);
  ++c.index.count;
  return true;
}

// What a note belongs to: its kind, module and function name (empty for a common gloss), hashed
// once for the lookups of all the parameters of one function.
struct NoteOwner {
  ApiNote::Kind kind;
  std::string_view module;
  std::string_view name;
  uint64_t hash;
};

NoteOwner OwnerOf(ApiNote::Kind kind, std::string_view module, std::string_view name) {
  return {kind, module, name, HashWord(HashWord(kHashStart + kind, module), name)};
}

// The notes by owner and parameter, so that a duplicate is refused and a function finds its own;
// the same open addressing as the index.
class NoteTable {
 public:
  NoteTable(const std::vector<ApiNote>& notes, size_t records) : notes_(notes), places_(TableSize(records), 0) {}

  // The note of that owner and parameter (empty for a description), or null.
  const ApiNote* Find(const NoteOwner& owner, std::string_view parameter) const {
    const uint32_t at = places_[Place(owner, parameter)];
    return at == 0 ? nullptr : &notes_[at - 1];
  }
  // Adds the note about to be appended to the notes; the one already there when the key has one.
  const ApiNote* Add(const ApiNote& note) {
    const size_t place = Place(OwnerOf(note.kind, note.module, note.name), note.parameter);
    if (places_[place] != 0) return &notes_[places_[place] - 1];
    places_[place] = static_cast<uint32_t>(notes_.size() + 1);
    return nullptr;
  }

 private:
  size_t Place(const NoteOwner& owner, std::string_view parameter) const {
    const size_t mask = places_.size() - 1;
    size_t place = static_cast<size_t>(HashWord(owner.hash, parameter)) & mask;
    for (; places_[place] != 0; place = (place + 1) & mask) {
      const ApiNote& n = notes_[places_[place] - 1];
      if (n.kind == owner.kind && n.parameter == parameter && n.name == owner.name && n.module == owner.module) break;
    }
    return place;
  }

  const std::vector<ApiNote>& notes_;
  std::vector<uint32_t> places_;
};

class Parser {
 public:
  // `records`: how many lines hold a record that may be a function or a note, which bounds them.
  Parser(ApiCatalogue& catalogue, size_t records) : c_(catalogue), notes_(catalogue.notes, records) {}

  // Whether the problems reached their limit: the rest of the file is not worth reading.
  bool GaveUp() const { return c_.problems.size() > kMaxCatalogueProblems; }

  void Line(std::string_view line, int number) {
    line_ = number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trimmed(line);
    if (line.empty() || line.front() == ';') return;
    std::string_view rest = line;
    const std::string_view word = NextWord(rest);
    if (word == kFunctionWord) return Function(rest);
    if (word == kDescriptionWord) return Note(ApiNote::kDescription, rest);
    if (word == kGlossWord) return Note(ApiNote::kGloss, rest);
    if (word == kTypeWord) return WideType(rest);
    if (word == kAliasWord) return Alias(rest);
    Problem("unknown line: it must begin with a record word or ';'");
  }

  const NoteTable& Notes() const { return notes_; }

  // Points the functions read at their parameters, which no longer move.
  void PlaceParameters() {
    for (size_t i = 0; i < firstParameters_.size(); ++i) {
      ApiParameters& parameters = c_.functions[i].parameters;
      parameters = ApiParameters(c_.parameters.data() + firstParameters_[i], parameters.size());
    }
  }

 private:
  void Problem(std::string message) {
    c_.problems.push_back({line_, std::move(message)});
    if (c_.problems.size() == kMaxCatalogueProblems) {
      c_.problems.push_back({line_, "too many ill-formed lines: the rest of the file is not read"});
    }
  }

  void Function(std::string_view rest) {
    ApiFunction f;
    f.line = line_;
    f.hasPrototype = true;
    f.module = NextWord(rest);
    f.name = NextWord(rest);
    const std::string_view convention = NextWord(rest);
    const std::string_view stack = NextWord(rest);
    if (!IsModuleName(f.module) || !IsModuleKey(f.module)) {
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
    f.returnType = Trimmed(rest.substr(0, open));
    if (f.returnType.empty()) return Problem("function: the return type is missing");
    pieces_.clear();
    if (!SplitParameters(rest.substr(open + 1, rest.size() - open - 2), pieces_)) {
      return Problem("function: the parentheses of the parameters do not pair up");
    }
    // The parameters go to the end of the catalogue's; a refused line takes its own back.
    const size_t first = c_.parameters.size();
    const auto refuse = [&](std::string message) {
      c_.parameters.resize(first);
      Problem(std::move(message));
    };
    for (size_t i = 0; i < pieces_.size(); ++i) {
      const std::string_view piece = pieces_[i];
      if (piece == "...") {
        if (i + 1 != pieces_.size()) return refuse("function: \"...\" must be the last parameter");
        f.variadic = true;
        continue;
      }
      const size_t blank = LastBlank(piece);
      if (blank == std::string_view::npos) return refuse("function: a parameter needs a type and a name (? for none)");
      ApiParameter p;
      p.type = Trimmed(piece.substr(0, blank));
      const std::string_view name = piece.substr(blank + 1);
      if (name != "?") {
        if (!IsIdentifier(name)) return refuse("function: a parameter's name must be a name or ?");
        p.name = name;
      }
      c_.parameters.push_back(p);
    }
    if (!IndexAdd(c_, f.module, f.name)) {
      return refuse("duplicate function " + std::string(f.module) + "." + std::string(f.name) + " (first on line " +
                    std::to_string(IndexFind(c_, f.module, f.name)->line) + ")");
    }
    // Where the parameters lie is known once they have all been read: PlaceParameters.
    f.parameters = ApiParameters(nullptr, c_.parameters.size() - first);
    firstParameters_.push_back(static_cast<uint32_t>(first));
    c_.functions.push_back(std::move(f));
  }

  void Note(ApiNote::Kind kind, std::string_view rest) {
    ApiNote note;
    note.kind = kind;
    note.line = line_;
    note.module = NextWord(rest);
    if (kind == ApiNote::kGloss && note.module == "*") {
      note.kind = ApiNote::kCommonGloss;
      note.module = {};
    } else {
      note.name = NextWord(rest);
      if (!IsModuleName(note.module) || !IsModuleKey(note.module) || !IsIdentifier(note.name)) {
        return Problem("a lower-case module and a function name must follow the record word");
      }
    }
    if (note.kind != ApiNote::kDescription) {
      note.parameter = NextWord(rest);
      if (!IsIdentifier(note.parameter)) return Problem("gloss: the parameter's name is missing");
    }
    note.text = rest;
    if (note.text.empty()) return Problem("the text is missing");
    if (const ApiNote* first = notes_.Add(note)) {
      return Problem("duplicate text for the same entry (first on line " + std::to_string(first->line) + ")");
    }
    c_.notes.push_back(note);
  }

  void WideType(std::string_view rest) {
    const size_t blank = LastBlank(rest);
    const int bytes = blank == std::string_view::npos ? -1 : SmallNumber(rest.substr(blank + 1));
    if (bytes <= 4) return Problem("type: a type name and its size in bytes (more than 4) must follow");
    c_.wideTypes.push_back({Trimmed(rest.substr(0, blank)), bytes, line_});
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
  NoteTable notes_;
  std::vector<std::string_view> pieces_;  // of the parameter list at hand
  std::vector<uint32_t> firstParameters_;  // of each function read, in the catalogue's parameters
};

// The wide types by name, hashed as the index hashes its words: cheaper than the standard hash
// for the short names of types, looked up for nearly every parameter.
struct TypeHash {
  size_t operator()(std::string_view type) const { return static_cast<size_t>(HashWord(kHashStart, type)); }
};
using WideTypes = std::unordered_map<std::string_view, int, TypeHash>;

// The slots an argument of the type takes on the stack.
int SlotsOf(std::string_view type, const WideTypes& wide) {
  if (type.substr(0, 6) == "const ") type.remove_prefix(6);
  const auto found = wide.find(type);
  return found == wide.end() ? 1 : (found->second + 3) / 4;
}

bool EndsInAW(std::string_view name) {
  return name.size() > 1 && (name.back() == 'A' || name.back() == 'W');
}

// Gives every function its description and its parameters their slots and glosses.
void Resolve(ApiCatalogue& c, const NoteTable& notes) {
  WideTypes wide;
  for (const ApiWideType& t : c.wideTypes) wide.emplace(t.type, t.bytes);
  // A description with no prototype of its own nor of an A/W form still names a function.
  std::string paired;
  for (const ApiNote& note : c.notes) {
    if (note.kind != ApiNote::kDescription) continue;
    if (IndexFind(c, note.module, note.name)) continue;
    paired.assign(note.name.data(), note.name.size());
    paired += 'A';
    if (IndexFind(c, note.module, paired)) continue;
    paired.back() = 'W';
    if (IndexFind(c, note.module, paired)) continue;
    ApiFunction f;
    f.module = note.module;
    f.name = note.name;
    f.line = note.line;
    IndexAdd(c, f.module, f.name);
    c.functions.push_back(std::move(f));
  }
  // The note of the function itself, else of its name without the A or W; marked as taken.
  const auto take = [&](const NoteOwner& own, const NoteOwner* pair, std::string_view parameter) {
    const ApiNote* found = notes.Find(own, parameter);
    if (found == nullptr && pair != nullptr) found = notes.Find(*pair, parameter);
    if (found == nullptr) return std::string_view();
    c.notes[found - c.notes.data()].used = true;
    return found->text;
  };
  const NoteOwner common = OwnerOf(ApiNote::kCommonGloss, {}, {});
  for (ApiFunction& f : c.functions) {
    const bool paired = EndsInAW(f.name);
    const std::string_view pairName = f.name.substr(0, f.name.size() - 1);
    NoteOwner own = OwnerOf(ApiNote::kDescription, f.module, f.name);
    NoteOwner pair = paired ? OwnerOf(ApiNote::kDescription, f.module, pairName) : own;
    f.description = take(own, paired ? &pair : nullptr, {});
    if (f.parameters.empty()) continue;
    own = OwnerOf(ApiNote::kGloss, f.module, f.name);
    if (paired) pair = OwnerOf(ApiNote::kGloss, f.module, pairName);
    for (ApiParameter& p : f.parameters) {
      p.slots = p.type.find('*') == std::string_view::npos ? SlotsOf(p.type, wide) : 1;
      if (p.name.empty()) continue;
      p.gloss = take(own, paired ? &pair : nullptr, p.name);
      if (p.gloss.empty()) p.gloss = take(common, nullptr, p.name);
    }
  }
}

// The lines that begin (after blanks) with a record word that makes a function or a note: the
// room the tables need is known before they are filled, and a file of empty lines or of anything
// else needs none.
size_t CountRecordLines(std::string_view bytes) {
  size_t records = 0;
  for (size_t start = 0; start < bytes.size();) {
    const size_t word = SkipBlanks(bytes, start);
    const std::string_view head = bytes.substr(word, kFunctionWord.size());
    if (head == kFunctionWord || head == kDescriptionWord || head == kGlossWord) ++records;
    const size_t end = bytes.find('\n', word);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return records;
}

// The catalogue held in `text`, which it keeps.
ApiCatalogue Parse(std::shared_ptr<const std::string> text) {
  ApiCatalogue catalogue;
  catalogue.text = std::move(text);
  std::string_view bytes = *catalogue.text;
  const size_t records = CountRecordLines(bytes);
  catalogue.functions.reserve(records);
  // Room for more parameters than a catalogue written as usual has (one in about 40 bytes), so
  // that they are not copied as they grow; the room left over is never written.
  catalogue.parameters.reserve(bytes.size() / 24);
  catalogue.index.places.assign(TableSize(records), 0);
  Parser parser(catalogue, records);
  int number = 0;
  while (!bytes.empty() && !parser.GaveUp()) {
    const size_t end = bytes.find('\n');
    parser.Line(bytes.substr(0, end), ++number);
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  parser.PlaceParameters();
  Resolve(catalogue, parser.Notes());
  return catalogue;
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
  return Parse(std::make_shared<const std::string>(bytes));
}

FileRead LoadApiCatalogueFrom(const std::string& folder, ApiCatalogue& catalogue) {
  catalogue = ApiCatalogue();
  std::string bytes;
  const FileRead read = ReadLibraryFile(folder + "/" + kApiCatalogueFileName, kApiCatalogueMaxBytes, bytes);
  if (read == FileRead::kRead) catalogue = Parse(std::make_shared<const std::string>(std::move(bytes)));
  return read;
}

std::string ApiCatalogueTooLargeText() { return TooLargeText(kApiCatalogueFileName, kApiCatalogueMaxBytes); }

const ApiFunction* FindApiFunction(const ApiCatalogue& catalogue, std::string_view module, std::string_view name) {
  const std::string key = ModuleKey(module);
  if (const ApiFunction* found = IndexFind(catalogue, key, name)) return found;
  for (const ApiAlias& alias : catalogue.aliases) {
    const std::string& p = alias.pattern;
    const bool matches = !p.empty() && p.back() == '*' ? key.compare(0, p.size() - 1, p, 0, p.size() - 1) == 0 &&
                                                             key.size() >= p.size() - 1
                                                       : key == p;
    if (!matches) continue;
    for (const std::string& target : alias.targets) {
      if (const ApiFunction* found = IndexFind(catalogue, target, name)) return found;
    }
  }
  return nullptr;
}
