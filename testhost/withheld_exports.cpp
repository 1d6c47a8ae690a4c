// --withhold NAME / --provide NAME: the host stops or starts exporting one of its functions, so
// the module's look-up by name finds nothing. The name in the test host's own export table is
// changed in its last character, which keeps the table's order for the binary search.
#include <windows.h>

#include <cstring>
#include <string>

#include "testhost/options.h"

namespace {

constexpr char kWithheldMark = '~';

// The export name of the test host that is `name` up to its last character, or null.
char* ExportNameLike(const std::string& name) {
  auto* base = reinterpret_cast<uint8_t*>(GetModuleHandleW(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (directory.Size == 0 || name.empty()) return nullptr;
  auto* exports = reinterpret_cast<IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
  auto* names = reinterpret_cast<DWORD*>(base + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    char* exported = reinterpret_cast<char*>(base + names[i]);
    if (std::strlen(exported) == name.size() && std::strncmp(exported, name.c_str(), name.size() - 1) == 0) {
      return exported;
    }
  }
  return nullptr;
}

void SetLastCharacter(const std::string& option, const std::string& name, char last) {
  char* exported = ExportNameLike(name);
  if (exported == nullptr) UsageError(option + ": the host has no function " + name);
  char* end = exported + name.size() - 1;
  DWORD old = 0;
  VirtualProtect(end, 1, PAGE_READWRITE, &old);
  *end = last;
  VirtualProtect(end, 1, old, &old);
}

void RunWithhold(const OptionValues& values) { SetLastCharacter("--withhold", values[0], kWithheldMark); }
void RunProvide(const OptionValues& values) { SetLastCharacter("--provide", values[0], values[0].back()); }

const Option kWithholdOptions[] = {
    {"--withhold", 1, false, RunWithhold, "NAME  the host stops exporting the function NAME"},
    {"--provide", 1, false, RunProvide, "NAME  the host exports the function NAME again"},
};

const bool registered = RegisterOptions(kWithholdOptions);

}  // namespace
