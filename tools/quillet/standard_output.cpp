/*
 * Writes to whichever stream the console holds, a C stream or a C++ stream. A failed write or
 * flush becomes one message on standard error, except when the pipe's reader has gone.
 */
#include "tools/quillet/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "platform/platform.h"

namespace {

// `error` is errno right after the write.
bool WriteFailed(Console& console, int error) {
  if (platform::IsClosedPipeError(console.outFile, error)) return false;
  console.err << "quillet: cannot write standard output";
  if (error != 0) console.err << ": " << std::strerror(error);
  console.err << "\n";
  return false;
}

}  // namespace

bool WriteOutput(Console& console, const char* data, size_t size) {
  // errno is cleared first so that a failure which sets no errno is reported without a stale
  // reason.
  errno = 0;
  if (console.outFile != nullptr) {
    if (std::fwrite(data, 1, size, console.outFile) == size) return true;
  } else {
    console.out.write(data, static_cast<std::streamsize>(size));
    if (console.out) return true;
  }
  return WriteFailed(console, errno);
}

int FinishOutput(Console& console) {
  errno = 0;
  bool flushed;
  if (console.outFile != nullptr) {
    flushed = std::fflush(console.outFile) == 0;
  } else {
    console.out.flush();
    flushed = static_cast<bool>(console.out);
  }
  if (flushed) return kExitSuccess;
  WriteFailed(console, errno);
  return kExitFailure;
}

int PrintAndFinish(Console& console, const std::string& text) {
  // A failed write has already printed its reason, so the flush is skipped and nothing is reported
  // twice.
  return WriteOutput(console, text.data(), text.size()) ? FinishOutput(console) : kExitFailure;
}
