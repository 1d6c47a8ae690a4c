#include "tools/quillet/standard_output.h"

#include <cerrno>
#include <cstring>
#include <ostream>

#include "platform/platform.h"

namespace {

// `error` is errno right after the write.
bool WriteFailed(Console& console, int error) {
  if (platform::IsClosedPipeError(error)) return false;
  console.err << "quillet: cannot write standard output";
  if (error != 0) console.err << ": " << std::strerror(error);
  console.err << "\n";
  return false;
}

}  // namespace

bool WriteOutput(Console& console, const char* data, size_t size) {
  errno = 0;
  console.out.write(data, static_cast<std::streamsize>(size));
  return console.out ? true : WriteFailed(console, errno);
}

int FinishOutput(Console& console) {
  errno = 0;
  console.out.flush();
  if (console.out) return kExitSuccess;
  WriteFailed(console, errno);
  return kExitFailure;
}

int PrintAndFinish(Console& console, const std::string& text) {
  return WriteOutput(console, text.data(), text.size()) ? FinishOutput(console) : kExitFailure;
}
