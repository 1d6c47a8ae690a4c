/*
 * Reads ";@" note lines into a symbol port and answers the port's three lookups from them. AddNote
 * splits the rest of the line into words, checks the kind, the word count and each field, and
 * files the note through AddModule, AddImport or AddThunk. ModuleAt scans modules in the order
 * they were added and returns the first that covers the address. Imports and thunks are found by
 * exact address, and a later note for the same address replaces an earlier one.
 */
#include "translate/note_symbols.h"

#include "translate/spelling.h"

namespace translate {

namespace {

// The blank-separated words of a line.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  // Blanks, tabs and CRs separate words, and a run of them yields no empty word.
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// A module's name as texts qualify addresses with it: letters, digits, "_" and "-".
bool IsModuleName(std::string_view word) {
  for (char c : word) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) {
      return false;
    }
  }
  return !word.empty();
}

// An import as "module.Function": printable ASCII without the brackets that enclose it in a text.
bool IsImportName(std::string_view word) {
  for (char c : word) {
    if (c <= ' ' || c > '~' || c == '<' || c == '>' || c == '[' || c == ']' || c == ',') return false;
  }
  const size_t dot = word.find('.');
  return dot != std::string_view::npos && dot > 0 && dot + 1 < word.size();
}

bool Address(std::string_view word, uint32_t& value) {
  // The eight-character cap stops ParseHex from dropping extra leading zeros; a "0x" prefix still
  // counts toward those eight characters.
  return word.size() <= 8 && ParseHex(word, value);
}

}  // namespace

bool NoteSymbols::AddNote(std::string_view line) {
  if (line.substr(0, 2) != ";@") return false;
  const std::vector<std::string_view> words = Words(line.substr(2));
  if (words.empty()) return false;
  uint32_t first = 0;
  if (words[0] == "module" && words.size() == 4) {
    uint32_t end = 0;
    // END 0 means the module reaches the top of memory; any other END must lie above BASE, so
    // "module k 1000 1000" is refused and the note is left alone.
    if (!IsModuleName(words[1]) || !Address(words[2], first) || !Address(words[3], end) || (end != 0 && end <= first)) {
      return false;
    }
    AddModule({std::string(words[1]), first, end});
    return true;
  }
  if ((words[0] == "import" || words[0] == "thunk") && words.size() == 3 && Address(words[1], first) &&
      IsImportName(words[2])) {
    if (words[0] == "import") {
      AddImport(first, std::string(words[2]));
    } else {
      AddThunk(first, std::string(words[2]));
    }
    return true;
  }
  return false;
}

bool NoteSymbols::ModuleAt(uint32_t address, std::string& name) const {
  for (const Module& module : modules_) {
    if (address >= module.base && (module.end == 0 || address < module.end)) {
      name = module.name;
      return true;
    }
  }
  return false;
}

bool NoteSymbols::ImportAt(uint32_t slot, std::string& name) const {
  const auto found = imports_.find(slot);
  if (found == imports_.end()) return false;
  name = found->second;
  return true;
}

bool NoteSymbols::ThunkAt(uint32_t address, std::string& name) const {
  const auto found = thunks_.find(address);
  if (found == thunks_.end()) return false;
  name = found->second;
  return true;
}

}  // namespace translate
