#include "platform/guard.h"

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
  char message[256] = {};
  std::strncat(message, what, sizeof message - 1);
  std::strncat(message, rest, sizeof message - 1 - std::strlen(message));
  ShowProblem(message);
}

}  // namespace platform
