// The live commentary as a pause runs it, on any instruction text, register values and memory: a
// session turned on with the shipped precise library (with or without its API catalogue) and a
// fake host that answers from the input. The input is
//   byte 0       switches (below)
//   bytes 1-40   eax, ecx, edx, ebx, esp, ebp, esi, edi, eip, eflags (little-endian)
//   bytes 41-44  where the memory bytes lie
//   then         the host's instruction text up to a line feed (cut at a zero byte, as the host's
//                text ends there), then the memory bytes.
// Every pause that acts writes one comment (into the comment column or the status line) that is
// the whole comment cut to the host's limit, and one window line with the whole comment; the
// comment begins with the precise engine's sentence (at most 60 characters for an instruction of
// up to 40), is valid code page 936 whenever the text is, and reads the memory at most twice.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/shipped_libraries.h"
#include "host/records.h"
#include "libraries/api_catalogue.h"
#include "live/conditions.h"
#include "live/live_comment.h"
#include "live/registers.h"
#include "live/session.h"
#include "precise/commenter.h"
#include "precise/instruction.h"
#include "text/display_length.h"
#include "text/encoding.h"
#include "walk/comment_output.h"

namespace {

// Switches of byte 0.
constexpr uint8_t kWithCatalogue = 1 << 0;
constexpr uint8_t kUsersComment = 1 << 1;   // the host already holds a comment at eip
constexpr uint8_t kAllReadable = 1 << 2;    // every address reads (the bytes repeat); else only theirs
constexpr uint8_t kNoText = 1 << 3;         // the host has no instruction at eip
constexpr uint8_t kSecondPause = 1 << 4;    // a second pause at the same place
constexpr int kReasonShift = 5;             // bits 5-7: the pause reason's low bits

constexpr size_t kHeaderSize = 45;

constexpr int kLongestSentence = 60;
constexpr int kOrdinaryText = 40;

const precise::PreciseLibrary& Shipped() {
  static const precise::PreciseLibrary library = [] {
    precise::PreciseLibrary loaded;
    precise::LoadPreciseLibrary(ShippedLibraryFolder(), loaded);
    if (loaded.index.empty() || !loaded.catalogue) {
      std::fprintf(stderr, "the precise library or the API catalogue is missing beside the fuzzer\n");
      std::abort();
    }
    return loaded;
  }();
  return library;
}

const precise::PreciseLibrary& WithoutCatalogue() {
  static const precise::PreciseLibrary library = [] {
    precise::PreciseLibrary copy = Shipped();
    copy.catalogue.reset();
    return copy;
  }();
  return library;
}

// The library without its lines and templates as read, which only its check looks at: the
// session is handed a copy for each input, and copying those would take most of the run. The
// comments it makes are compared with the whole library's.
const precise::PreciseLibrary& ForSession(bool withCatalogue) {
  static const auto lean = [](const precise::PreciseLibrary& whole) {
    precise::PreciseLibrary copy = whole;
    copy.lines.clear();
    copy.lines.shrink_to_fit();
    copy.templates.clear();
    return copy;
  };
  static const precise::PreciseLibrary with = lean(Shipped()), without = lean(WithoutCatalogue());
  return withCatalogue ? with : without;
}

uint32_t Read32(const uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Memory made of the input's bytes at `base`, or everywhere (repeated) when all is readable. A
// read that fails leaves garbage in the buffer, as a real one may.
class FuzzMemory {
 public:
  FuzzMemory(const uint8_t* bytes, size_t size, uint32_t base, bool everywhere)
      : bytes_(bytes), size_(size), base_(base), everywhere_(everywhere) {}

  int reads = 0;

  bool Read(uint32_t address, void* buffer, size_t size) {
    ++reads;
    // Sizes the commentary asks for: an operand (up to 8 bytes) or a call's argument slots.
    FUZZ_CHECK(size >= 1 && size <= 64);
    auto* out = static_cast<uint8_t*>(buffer);
    const uint64_t start = address;
    const bool readable = everywhere_ ? size_ > 0 : start >= base_ && start + size <= uint64_t{base_} + size_;
    for (size_t i = 0; i < size; ++i) {
      if (!readable) {
        out[i] = 0xA5;
      } else if (everywhere_) {
        out[i] = bytes_[(start + i) % size_];
      } else {
        out[i] = bytes_[start + i - base_];
      }
    }
    return readable;
  }

 private:
  const uint8_t* bytes_;
  size_t size_;
  uint32_t base_;
  bool everywhere_;
};

class FuzzHost : public live::LiveHost {
 public:
  FuzzHost(FuzzMemory& memory, uint32_t eip, const std::string* text, bool usersComment)
      : memory_(memory), eip_(eip), text_(text), usersComment_(usersComment) {}

  int inserts = 0, infos = 0, lines = 0, finds = 0;
  std::string written;             // the last comment inserted or shown
  std::string lineInstruction, lineComment;

  bool Read(uint32_t address, void* buffer, size_t size) override { return memory_.Read(address, buffer, size); }
  bool InstructionText(uint32_t address, std::string& text) override {
    FUZZ_CHECK(address == eip_);
    if (text_ == nullptr) return false;
    text = *text_;
    return true;
  }
  bool FindComment(uint32_t address, std::string& comment) override {
    FUZZ_CHECK(address == eip_);
    ++finds;
    if (!usersComment_) return false;
    comment = "user's note";
    return true;
  }
  void InsertComment(uint32_t address, const std::string& comment) override {
    FUZZ_CHECK(address == eip_);
    ++inserts;
    written = comment;
  }
  void ShowInfo(const std::string& text) override {
    ++infos;
    written = text;
  }
  void AppendLine(uint32_t address, const std::string& instruction, const std::string& comment) override {
    FUZZ_CHECK(address == eip_);
    ++lines;
    lineInstruction = instruction;
    lineComment = comment;
  }

 private:
  FuzzMemory& memory_;
  uint32_t eip_;
  const std::string* text_;
  bool usersComment_;
};

// The host's register block: larger than what is read, its other bytes set.
std::vector<uint8_t> RegisterBlock(const uint8_t* registers) {
  std::vector<uint8_t> block(0x200, 0xEE);
  std::memcpy(block.data() + host::kRegisterArrayOffset, registers, 32);
  std::memcpy(block.data() + host::kEipOffset, registers + 32, 4);
  std::memcpy(block.data() + host::kEflagsOffset, registers + 36, 4);
  return block;
}

// Code page 936 that converts to UTF-8 and back unchanged: no lone or stray lead byte, no byte
// pair the code page lacks.
bool ValidCp936(const std::string& text) {
  std::string back;
  return Utf8ToCp936Strict(Cp936ToUtf8(text), back) && back == text;
}

bool EndsWith(const std::string& text, const char* end) {
  const size_t n = std::strlen(end);
  return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// The precise engine's sentence for the one instruction, as the live comment says it.
std::string Sentence(const precise::PreciseLibrary& library, const std::string& text, uint32_t eip) {
  std::vector<uint32_t> addresses{eip};
  std::vector<precise::Instruction> instructions{precise::ParseInstruction(text)};
  return precise::CommentFunction(library,
                                  precise::AnalyseFunction(std::move(addresses), std::move(instructions), false))[0];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderSize) return 0;
  const uint8_t switches = data[0];
  const std::vector<uint8_t> block = RegisterBlock(data + 1);
  const live::Registers registers = live::ReadRegisterBlock(block.data());
  const uint32_t base = Read32(data + 41);
  const char* const rest = reinterpret_cast<const char*>(data + kHeaderSize);
  const size_t restSize = size - kHeaderSize;
  const char* const newline = static_cast<const char*>(std::memchr(rest, '\n', restSize));
  const size_t textSize = newline != nullptr ? static_cast<size_t>(newline - rest) : restSize;
  std::string text(rest, textSize);
  text.resize(std::strlen(text.c_str()));  // the host's text is a C string
  const size_t memoryAt = newline != nullptr ? textSize + 1 : restSize;
  const uint8_t* const memoryBytes = data + kHeaderSize + memoryAt;
  const size_t memorySize = restSize - memoryAt;

  const precise::PreciseLibrary& library = switches & kWithCatalogue ? Shipped() : WithoutCatalogue();
  const int reason = switches >> kReasonShift;
  const int kind = reason & host::kPauseReasonMask;
  const bool hasText = !(switches & kNoText);
  const bool acts = hasText && (kind == host::PP_EVENT || kind == host::PP_PAUSE);
  const bool usersComment = switches & kUsersComment;

  FuzzMemory memory(memoryBytes, memorySize, base, switches & kAllReadable);
  FuzzHost host(memory, registers.eip, hasText ? &text : nullptr, usersComment);
  live::LiveSession session;
  session.TurnOn(ForSession(switches & kWithCatalogue));
  const int pauses = switches & kSecondPause ? 2 : 1;
  for (int pause = 1; pause <= pauses; ++pause) {
    memory.reads = 0;
    FUZZ_CHECK(session.OnPause(reason, block.data(), host) == 0);
    // One instruction read and commented: at most one memory read, two at a call whose arguments
    // the catalogue names.
    FUZZ_CHECK(memory.reads <= 2);
    FUZZ_CHECK(host.lines == (acts ? pause : 0));
    FUZZ_CHECK(host.inserts + host.infos == (acts ? pause : 0));
    // The user's comment is looked for once per address in a run of the mode, and kept.
    FUZZ_CHECK(host.finds == (acts ? 1 : 0));
    FUZZ_CHECK(usersComment ? host.inserts == 0 : host.infos == 0);
  }
  session.TurnOff();
  FUZZ_CHECK(session.OnPause(host::PP_PAUSE, block.data(), host) == 0);
  FUZZ_CHECK(host.lines == (acts ? pauses : 0));
  if (!acts) return 0;

  const std::string& comment = host.lineComment;
  FUZZ_CHECK(host.lineInstruction == text);
  FUZZ_CHECK(!comment.empty());
  FUZZ_CHECK(comment.find("{\xC4\xBF") == std::string::npos);  // "{目" of an unfilled {目标}
  // The host gets the whole comment cut to its limit at a character boundary.
  FUZZ_CHECK(host.written == CutToHostNameLength(comment));
  FUZZ_CHECK(host.written.size() <= host::kLongestName);
  // The same pause says the same again.
  FuzzMemory again(memoryBytes, memorySize, base, switches & kAllReadable);
  FuzzHost againHost(again, registers.eip, &text, usersComment);
  FUZZ_CHECK(live::LiveComment(library, text, registers, againHost) == comment);

  // The sentence first, then the values; a conditional jump ends with whether it jumps.
  const std::string sentence = Sentence(library, text, registers.eip);
  FUZZ_CHECK(comment.compare(0, sentence.size(), sentence) == 0);
  // The sentence keeps to the comments' 60 characters for an instruction of ordinary length (a
  // longer operand may be quoted whole).
  if (DisplayLength(text) <= kOrdinaryText) FUZZ_CHECK(DisplayLength(sentence) <= kLongestSentence);
  const std::string mnemonic(precise::ParseInstruction(text).mnemonic);
  if (live::PredictJump(mnemonic, registers) != live::JumpPrediction::kNotAJump) {
    FUZZ_CHECK(EndsWith(comment, "\xBB\xE1\xCC\xF8\xD7\xAA") || EndsWith(comment, "\xB2\xBB\xCC\xF8\xD7\xAA"));
  }
  if (ValidCp936(text)) {
    FUZZ_CHECK(ValidCp936(comment));
    FUZZ_CHECK(ValidCp936(host.written));
  }
  return 0;
}
