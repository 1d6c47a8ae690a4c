// The library loader on any file content: NULs, lone CR or LF, huge lines, byte sequences that
// are not code page 936. The content is built in memory and also written as one of the six files
// of a library folder, which is then loaded as the module loads it; the engine then annotates a
// set of real instructions with the result.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/annotate.h"
#include "engine/library_keys.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/shipped_libraries.h"
#include "fuzz/split_check.h"
#include "libraries/lookup.h"
#include "listing/listing.h"
#include "platform/platform.h"
#include "tests/support/text_reference.h"

namespace {

// One instruction of each form the annotators tell apart, as the host prints them.
const char* const kInstructions[] = {
    "push ebp", "PUSH EBP", "pop ebx", "pop es", "popad", "pushad", "pushfd", "push 0x1f", "push prog.0048caee",
    "push dword ptr ss:[ebp-0x4]", "push dword ptr ds:[ebp+0x8]", "push dword ptr ds:[0x4000]",
    "push dword ptr ds:[0x40e0]", "push dword ptr fs:[0]", "push dword ptr fs:[0x30]",
    "mov ebp,esp", "mov eax,dword ptr ss:[ebp-0x8]", "mov dword ptr ss:[ebp-0x8],eax", "mov eax,0x1",
    "mov eax,dword ptr fs:[0]", "mov esi,prog.0048caee", "movzx eax,byte ptr ds:[ecx]", "mov eax,",
    "sub esp,0x14", "sub esp,eax", "add esp,0x8", "add eax,dword ptr ss:[ebp-0x4]",
    "cmp eax,0x1", "cmp dword ptr ss:[ebp-0x4],0x0", "test eax,eax", "cmpxchg ecx,edx",
    "je short prog.00401010", "jnz short prog.0040a1b2", "jmp eax", "jmp prog.00401a00", "jmp dword ptr ds:[eax*4+0x401000]",
    "call dword ptr ds:[<&kernel32.GetVersion>]", "retn", "",
};

// Keys that no library is meant to hold, beside every key the annotators ask for.
const char* const kOtherPatterns[] = {"", "\r\n", "\xD7\xA2\xCA\xCD\xA3\xBA" /* 注释： */};

Text g_folder;                          // a scratch library folder holding copies of the shipped files
std::string g_diskPaths[kLibraryCount];  // its six files' names on disk, as the loader's conversion makes them
std::string g_shipped[kLibraryCount];    // the shipped files' bytes

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  FUZZ_CHECK(out.good());
}

std::string ReadFile(const std::string& path) {
  std::string bytes;
  FUZZ_CHECK(platform::ReadWholeFile(platform::Cp936ToUtf16(path), bytes));
  return bytes;
}

// Runs at exit, after the platform's converters are gone: plain names only.
void RemoveFolder() {
  for (const std::string& path : g_diskPaths) std::remove(path.c_str());
  rmdir(g_folder.c_str());
}

// A lookup finds the first line holding the key, as a plain line-by-line search finds it, and its
// template is the end of that line.
void CheckLookup(const FeatureLibrary& library, const Text& pattern) {
  int first = 0;
  for (size_t i = 0; i < library.lines.size() && first == 0; ++i) {
    if (reference::Find(library.lines[i], pattern, 1, Case::kIgnore) != -1) first = static_cast<int>(i) + 1;
  }
  const int line = FindFeatureLine(library, pattern);
  FUZZ_CHECK(line == first);
  const Text templ = TemplateFor(library, pattern);
  if (line == 0) {
    FUZZ_CHECK(templ.empty());
    return;
  }
  const Text& found = library.lines[static_cast<size_t>(line) - 1];
  FUZZ_CHECK(templ.size() <= found.size() && found.compare(found.size() - templ.size(), Text::npos, templ) == 0);
}

void CheckLookups(const FeatureLibrary& library) {
  for (const KeyFamily& family : kKeyFamilies) {
    for (int k = 0; k < family.count; ++k) CheckLookup(library, family.keys[k].key);
  }
  for (const char* pattern : kOtherPatterns) CheckLookup(library, pattern);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string scratch = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quillet-library-fuzz-XXXXXX";
  if (mkdtemp(&scratch[0]) == nullptr) std::abort();
  g_folder = scratch;
  std::atexit(RemoveFolder);
  const Text shipped = ShippedLibraryFolder();
  for (int i = 0; i < kLibraryCount; ++i) {
    g_diskPaths[i] = Cp936ToUtf8(g_folder + "/" + kLibraryFiles[i].fileName);
    g_shipped[i] = ReadFile(shipped + "/" + kLibraryFiles[i].fileName);
    WriteFile(g_diskPaths[i], g_shipped[i]);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  const FeatureLibrary library = LibraryFromBytes(bytes);
  FUZZ_CHECK(library.text == bytes.substr(0, bytes.find('\0')));
  CheckSplitRejoins(library.text, library.lines, "\r\n");
  CheckLookups(library);

  // The same bytes as a file of the folder, loaded as the module loads its libraries.
  const int index = static_cast<int>(size % kLibraryCount);
  WriteFile(g_diskPaths[index], bytes);
  FeatureLibraries loaded;
  FUZZ_CHECK(LoadFeatureLibrariesFrom(g_folder, loaded) == -1);
  WriteFile(g_diskPaths[index], g_shipped[index]);
  FUZZ_CHECK(loaded[index].text == library.text && loaded[index].lines == library.lines);

  for (const char* instruction : kInstructions) {
    Text text = instruction;
    AnnotateInstruction(text, loaded);
  }
  return 0;
}
