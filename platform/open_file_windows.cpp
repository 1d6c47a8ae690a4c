// Windows half of OpenFileForReading, in a file of its own: only the command-line tool reads
// files in pieces, and a static library brings this file, with the C library function it imports,
// into no other program.
#include "platform/platform.h"

#include <cstdio>

namespace platform {

std::FILE* OpenFileForReading(const std::u16string& path) {
  return _wfopen(reinterpret_cast<const wchar_t*>(path.c_str()), L"rb");
}

}  // namespace platform
