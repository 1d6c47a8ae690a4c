// The precise library loader on any file content, from memory and through a real file in a
// folder; then its check, and a function commented with it. A comment from any library never
// holds an unfilled placeholder: a line that cannot be filled is not used.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "platform/platform.h"
#include "precise/commenter.h"
#include "precise/form.h"
#include "precise/library.h"
#include "precise/library_check.h"
#include "text/encoding.h"

namespace {

// A function that reaches many forms: frame, arguments, conditions, calls, imports.
const char* const kFunction[] = {
    "push ebp", "mov ebp,esp", "sub esp,0x10", "mov eax,dword ptr ss:[ebp+0x8]", "cmp eax,dword ptr ss:[ebp-0x8]",
    "jl short prog.00401000", "push eax", "call dword ptr ds:[<&kernel32.Sleep>]", "test eax,eax",
    "je short prog.00401040", "mov esi,dword ptr ds:[<&msvcrt.free>]", "call esi", "xor eax,eax",
    "lock xadd dword ptr ds:[ecx],eax", "fld qword ptr ss:[ebp+0xc]", "vaddps ymm0,ymm1,ymm2", "(bad)",
    "mov eax,[", "leave", "retn 0x8",
};

std::string g_folder;  // a scratch folder for the library file (code page 936, as the loader takes it)

// A "{" or "}" that is a character of its own, not the trail byte of a double-byte one.
bool HasBrace(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < text.size()) {
      ++i;
      continue;
    }
    if (c == '{' || c == '}') return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const precise::PreciseLibrary fromBytes = precise::PreciseLibraryFromBytes(bytes);
  for (const precise::LibraryLine& line : fromBytes.lines) FUZZ_CHECK(line.number > 0);

  if (g_folder.empty()) FUZZ_CHECK(Utf8ToCp936Strict(ScratchFolder(), g_folder));
  {
    // The file's name on disk as the loader's conversion makes it.
    std::ofstream out(Cp936ToUtf8(g_folder + "/" + precise::kPreciseLibraryFileName), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(out.good());
  }
  precise::PreciseLibrary fromFile;
  const precise::PreciseLoad load = precise::LoadPreciseLibrary(g_folder, fromFile);
  FUZZ_CHECK(load == precise::PreciseLoad::kLoaded || load == precise::PreciseLoad::kUnusable);
  FUZZ_CHECK((load == precise::PreciseLoad::kLoaded) == precise::HasUsableFormLine(fromBytes));
  FUZZ_CHECK(fromFile.templates == fromBytes.templates);

  const precise::LibraryCheck check = precise::CheckPreciseLibrary(fromFile);
  FUZZ_CHECK(!precise::FormatLibraryCheck(check).empty());

  std::vector<uint32_t> addresses;
  std::vector<std::string> texts;
  for (const char* text : kFunction) {
    addresses.push_back(0x401000 + 4 * static_cast<uint32_t>(texts.size()));
    texts.push_back(text);
  }
  const std::vector<std::string> comments = precise::CommentFunction(fromFile, addresses, texts);
  FUZZ_CHECK(comments.size() == texts.size());
  // The function's texts hold no braces, so any brace in a comment would be a template's own: a
  // line with one is never used.
  for (const std::string& comment : comments) FUZZ_CHECK(!HasBrace(comment));
  return 0;
}
