/*
 * Builds a guarded entry's failure message in a stack buffer: the entry's words, then one of two
 * fixed texts chosen by outOfMemory. The message is then passed to ShowProblem.
 */
#include "platform/guard.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

namespace platform {

void ReportFailedEntry(const char* what, bool outOfMemory) noexcept {
  if (what == nullptr) return;
  // 出错：内存不足，这次操作已放弃 / 出错：内部错误，这次操作已放弃
  const char* const rest = outOfMemory ? "\xB3\xF6\xB4\xED\xA3\xBA\xC4\xDA\xB4\xE6\xB2\xBB\xD7\xE3\xA3\xAC\xD5\xE2\xB4\xCE"
                                         "\xB2\xD9\xD7\xF7\xD2\xD1\xB7\xC5\xC6\xFA"
                                       : "\xB3\xF6\xB4\xED\xA3\xBA\xC4\xDA\xB2\xBF\xB4\xED\xCE\xF3\xA3\xAC\xD5\xE2\xB4\xCE"
                                         "\xB2\xD9\xD7\xF7\xD2\xD1\xB7\xC5\xC6\xFA";
  // Put together without the heap, which may be what ran out.
  char message[256];
  size_t used = 0;
  for (const char* part : {what, rest}) {
    // Each part is cut to the room left, keeping one byte for the terminator, so a long message
    // stops at 255 bytes.
    const size_t n = std::min(std::strlen(part), sizeof message - 1 - used);
    std::memcpy(message + used, part, n);
    used += n;
  }
  message[used] = '\0';
  ShowProblem(message);
}

}  // namespace platform
