#include "precise/library.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "libraries/api_catalogue.h"
#include "libraries/library_file.h"
#include "precise/form.h"
#include "precise/text_helpers.h"

namespace precise {

const char* const kPreciseLibraryFileName = "\xBE\xAB\xC8\xB7\xD7\xA2\xCA\xCD\xBF\xE2.txt";  // 精确注释库.txt
const char* const kPreciseCommentMarker = "\xD7\xA2\xCA\xCD\xA3\xBA";                        // 注释：
// 精确注释不可用：ASM文件夹下没有精确注释库.txt
const char* const kPreciseLibraryMissingMessage =
    "\xBE\xAB\xC8\xB7\xD7\xA2\xCA\xCD\xB2\xBB\xBF\xC9\xD3\xC3\xA3\xBA" "ASM\xCE\xC4\xBC\xFE\xBC\xD0\xCF\xC2\xC3\xBB"
    "\xD3\xD0\xBE\xAB\xC8\xB7\xD7\xA2\xCA\xCD\xBF\xE2.txt";

namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The marker's position, stepping over double-byte characters; npos when the line has none.
size_t FindMarker(std::string_view line) {
  const std::string_view marker = kPreciseCommentMarker;
  for (size_t i = 0; i + marker.size() <= line.size();) {
    if (line.compare(i, marker.size(), marker) == 0) return i;
    i += IsLeadByte(static_cast<unsigned char>(line[i])) ? 2 : 1;
  }
  return std::string_view::npos;
}

// All the bytes of a key shorter than eight in one word, without a loop over them: two loads of
// four bytes that overlap, or the first, middle and last byte of a shorter key (which are all of
// its bytes). The length is part of the word, so that keys of different lengths differ.
uint64_t ShortKeyBits(std::string_view key) {
  const size_t n = key.size();
  const char* p = key.data();
  if (n >= 4) {
    uint32_t first = 0;
    uint32_t last = 0;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    return (uint64_t{first} | uint64_t{last} << 32) ^ n;
  }
  if (n == 0) return 0;
  return static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
         uint64_t{static_cast<unsigned char>(p[n - 1])} << 16 | uint64_t{n} << 24;
}

// Keys are a few ASCII words: read once, eight bytes at a time, into the words the index holds.
KeyWords WordsOf(std::string_view key) {
  KeyWords words;
  words.size = static_cast<uint32_t>(key.size());
  if (key.size() < 8) {
    words.head = ShortKeyBits(key);
  } else {
    std::memcpy(&words.head, key.data(), 8);
    std::memcpy(&words.tail, key.data() + key.size() - 8, 8);
  }
  return words;
}

// The words multiplied and folded (a key is looked up for every form and most nouns).
uint32_t HashOf(const KeyWords& words) {
  const uint64_t hash = (words.head * 0xFF51AFD7ED558CCDull) ^ (words.tail * 0xC4CEB9FE1A85EC53ull) ^
                        (words.size * 0x9E3779B97F4A7C15ull);
  return static_cast<uint32_t>(hash ^ (hash >> 32));
}

// The bytes between the first and last eight of two keys of the same length over 16, eight at a
// time in the function rather than by a call, which would cost every look-up the saving of
// registers around it.
bool SameMiddle(std::string_view a, std::string_view b) {
  for (size_t i = 8; i + 8 < a.size(); i += 8) {
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) return false;
  }
  return true;
}

// Takes the template apart into runs of text and the slots of its placeholders, stepping over
// double-byte characters. A brace without its pair or a placeholder that names no slot leaves it
// unusable: a template is never shown half-filled.
CompiledTemplate Compile(std::string key, std::string templ) {
  CompiledTemplate compiled;
  compiled.key = std::move(key);
  compiled.templ = std::move(templ);
  const std::string_view text = compiled.templ;
  compiled.plain = text.find_first_of("{}") == std::string_view::npos;
  size_t run = 0;
  const auto addText = [&](size_t from, size_t to) {
    if (to > from) compiled.pieces.push_back({static_cast<uint32_t>(from), static_cast<uint32_t>(to - from), -1});
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
      ++i;
      continue;
    }
    if (c == '}') {
      compiled.usable = false;
      break;
    }
    if (c != '{') continue;
    addText(run, i);
    size_t close = i + 1;
    while (close < text.size() && text[close] != '}') {
      close += IsLeadByte(static_cast<unsigned char>(text[close])) ? 2 : 1;
    }
    const int slot = close < text.size() ? SlotByName(text.substr(i + 1, close - i - 1)) : -1;
    if (slot < 0) {
      compiled.usable = false;
      break;
    }
    compiled.pieces.push_back({0, 0, slot});
    i = close;
    run = close + 1;
  }
  if (!compiled.usable) {
    compiled.pieces.clear();
    return compiled;
  }
  addText(run, text.size());
  return compiled;
}

// Copies n bytes, sizeof(Word) <= n <= 2 * sizeof(Word), by two loads and stores of one word
// that may overlap.
template <typename Word>
inline void CopyTwoWords(char* to, const char* from, size_t n) {
  Word a = 0;
  Word b = 0;
  std::memcpy(&a, from, sizeof a);
  std::memcpy(&b, from + n - sizeof b, sizeof b);
  std::memcpy(to, &a, sizeof a);
  std::memcpy(to + n - sizeof b, &b, sizeof b);
}

// Copies n bytes; the pieces of a comment are mostly a few bytes long, so those are moved by
// loads and stores of fixed size rather than by a call.
inline void CopyPiece(char* to, const char* from, size_t n) {
  if (n >= 8 && n <= 16) {
    CopyTwoWords<uint64_t>(to, from, n);
  } else if (n >= 4 && n < 8) {
    CopyTwoWords<uint32_t>(to, from, n);
  } else if (n < 4) {
    if (n == 0) return;
    // The first, middle and last byte are all the bytes of a piece this short.
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  } else {
    std::memcpy(to, from, n);
  }
}

// The template's pieces put after the others, its text after the others'; a run too long for a
// piece's length is split.
void AddRenderPieces(const CompiledTemplate& templ, PreciseLibrary& library) {
  const uint32_t textStart = static_cast<uint32_t>(library.renderText.size());
  library.renderText += templ.templ;
  for (const TemplatePiece& piece : templ.pieces) {
    if (piece.slot >= 0) {
      library.renderPieces.push_back({0, 0, static_cast<int16_t>(piece.slot)});
      continue;
    }
    for (uint32_t from = 0; from < piece.length;) {
      const uint32_t length = std::min<uint32_t>(piece.length - from, UINT16_MAX);
      library.renderPieces.push_back({textStart + piece.from + from, static_cast<uint16_t>(length), -1});
      from += length;
    }
  }
}

void BuildIndex(PreciseLibrary& library) {
  library.compiled.clear();
  library.compiled.reserve(library.templates.size());
  library.renderPieces.clear();
  library.renderText.clear();
  for (const auto& [key, templ] : library.templates) library.compiled.push_back(Compile(key, templ));
  size_t size = 16;
  while (size < 2 * library.compiled.size()) size *= 2;
  library.index.assign(size, IndexPlace());
  for (size_t at = 0; at < library.compiled.size(); ++at) {
    const CompiledTemplate& templ = library.compiled[at];
    const KeyWords words = WordsOf(templ.key);
    size_t slot = HashOf(words) & (size - 1);
    while (library.index[slot].at != 0) slot = (slot + 1) & (size - 1);
    IndexPlace& place = library.index[slot];
    place.head = words.head;
    place.tail = words.tail;
    place.size = words.size;
    place.at = static_cast<uint32_t>(at + 1);
    place.firstPiece = static_cast<uint32_t>(library.renderPieces.size());
    AddRenderPieces(templ, library);
    const size_t count = library.renderPieces.size() - place.firstPiece;
    place.pieceCount = static_cast<uint16_t>(count);
    place.usable = templ.usable && count <= UINT16_MAX;
    place.plain = templ.plain;
  }
}

}  // namespace

const IndexPlace* PreciseLibrary::FindPlace(std::string_view key) const {
  if (index.empty()) return nullptr;
  const size_t mask = index.size() - 1;
  const KeyWords words = WordsOf(key);
  for (size_t slot = HashOf(words) & mask; index[slot].at != 0; slot = (slot + 1) & mask) {
    const IndexPlace& place = index[slot];
    if (place.head != words.head || place.tail != words.tail || place.size != words.size) continue;
    if (key.size() <= 16 || SameMiddle(compiled[place.at - 1].key, key)) return &place;
  }
  return nullptr;
}

const CompiledTemplate* PreciseLibrary::FindCompiled(std::string_view key) const {
  const IndexPlace* place = FindPlace(key);
  return place == nullptr ? nullptr : &compiled[place->at - 1];
}

const std::string* PreciseLibrary::Find(std::string_view key) const {
  const CompiledTemplate* found = FindCompiled(key);
  return found == nullptr ? nullptr : &found->templ;
}

bool AppendRendered(const PreciseLibrary& library, const Form& form, std::string& out) {
  if (!form.HasKey()) return false;
  const IndexPlace* place = library.FindPlace(form.Key());
  if (place == nullptr || !place->usable) return false;
  // Filled in room on the stack and appended at once: one string append for the comment rather
  // than one per piece. A longer text goes on in `out`, taken back in the rare case of a slot
  // left empty.
  const size_t start = out.size();
  char room[256];
  size_t used = 0;
  const RenderPiece* piece = library.renderPieces.data() + place->firstPiece;
  const RenderPiece* const end = piece + place->pieceCount;
  for (; piece != end; ++piece) {
    const std::string_view text =
        piece->slot < 0 ? std::string_view(library.renderText.data() + piece->from, piece->length) : form.Value(piece->slot);
    if (text.empty()) {
      out.resize(start);
      return false;
    }
    if (used + text.size() > sizeof room) {
      out.append(room, used);
      used = 0;
      if (text.size() > sizeof room) {
        out.append(text.data(), text.size());
        continue;
      }
    }
    CopyPiece(room + used, text.data(), text.size());
    used += text.size();
  }
  out.append(room, used);
  return true;
}

PreciseLibrary PreciseLibraryFromBytes(const std::string& bytes) {
  PreciseLibrary library;
  const std::string_view text(bytes.c_str());  // a zero byte ends the content
  // Room for every line that is not empty or a note at once: the lines and templates are not
  // moved again as they come, and a file of empty lines takes none.
  size_t entries = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = TrimBlanks(line);
    if (!line.empty() && line.front() != ';') ++entries;
    start = end + 1;
  }
  library.lines.reserve(entries);
  library.templates.reserve(entries);
  int number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (TrimBlanks(line).empty() || TrimBlanks(line).front() == ';') continue;
    LibraryLine entry;
    entry.number = number;
    const size_t marker = FindMarker(line);
    if (marker == std::string_view::npos) {
      entry.key = std::string(TrimBlanks(line));
    } else {
      entry.hasMarker = true;
      entry.key = std::string(TrimBlanks(line.substr(0, marker)));
      entry.templ = std::string(TrimBlanks(line.substr(marker + std::string_view(kPreciseCommentMarker).size())));
      library.templates.try_emplace(entry.key, entry.templ);  // the first line of a key wins
    }
    library.lines.push_back(std::move(entry));
  }
  BuildIndex(library);
  return library;
}

bool HasUsableFormLine(const PreciseLibrary& library) {
  for (const CompiledTemplate& templ : library.compiled) {
    if (templ.usable && !templ.templ.empty() && FindFormSpec(templ.key) != nullptr) return true;
  }
  return false;
}

std::string PreciseLoadMessage(PreciseLoad load) {
  // 精确注释不可用：
  const std::string unavailable = "\xBE\xAB\xC8\xB7\xD7\xA2\xCA\xCD\xB2\xBB\xBF\xC9\xD3\xC3\xA3\xBA";
  switch (load) {
    case PreciseLoad::kLoaded: return std::string();
    case PreciseLoad::kMissing: return kPreciseLibraryMissingMessage;
    case PreciseLoad::kTooLarge: return unavailable + TooLargeText(kPreciseLibraryFileName, kPreciseLibraryMaxBytes);
    case PreciseLoad::kUnusable:
      // ASM文件夹下的精确注释库.txt没有可用的注释行
      return unavailable + "ASM\xCE\xC4\xBC\xFE\xBC\xD0\xCF\xC2\xB5\xC4" + kPreciseLibraryFileName +
             "\xC3\xBB\xD3\xD0\xBF\xC9\xD3\xC3\xB5\xC4\xD7\xA2\xCA\xCD\xD0\xD0";
    case PreciseLoad::kCatalogueTooLarge: return unavailable + ApiCatalogueTooLargeText();
  }
  return std::string();
}

PreciseLoad LoadPreciseLibrary(const std::string& folder, PreciseLibrary& library) {
  std::string bytes;
  switch (ReadLibraryFile(folder + "/" + kPreciseLibraryFileName, kPreciseLibraryMaxBytes, bytes)) {
    case FileRead::kRead: break;
    case FileRead::kTooLarge: return PreciseLoad::kTooLarge;
    default: return PreciseLoad::kMissing;
  }
  library = PreciseLibraryFromBytes(bytes);
  if (!HasUsableFormLine(library)) return PreciseLoad::kUnusable;
  auto catalogue = std::make_shared<ApiCatalogue>();
  switch (LoadApiCatalogueFrom(folder, *catalogue)) {
    case FileRead::kRead: library.catalogue = std::move(catalogue); break;
    case FileRead::kTooLarge: return PreciseLoad::kCatalogueTooLarge;
    default: break;
  }
  return PreciseLoad::kLoaded;
}

}  // namespace precise
