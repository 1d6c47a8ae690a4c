// Linux half of the platform layer: iconv for code page 936, POSIX for files.
#include "platform/platform.h"

#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace platform {
namespace {

// One converter per direction and thread, opened on first use: opening costs far more than
// converting a short instruction text.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts in; an input sequence that cannot be converted is replaced by `replacement`
  // (the output encoding's '?') and skipped `skipUnit` bytes at a time.
  std::string Run(const char* in, size_t inLeft, const std::string& replacement, size_t skipUnit) {
    std::string out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[1024];
    char* src = const_cast<char*>(in);
    while (inLeft > 0) {
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      size_t rc = iconv(cd_, &src, &inLeft, &dst, &dstLeft);
      out.append(buffer, dst - buffer);
      if (rc != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (a sequence cut off at the end): replace one unit and go on.
      out += replacement;
      size_t skip = inLeft < skipUnit ? inLeft : skipUnit;
      src += skip;
      inLeft -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t cd_;
};

std::u16string UnitsFromLittleEndian(const std::string& raw) {
  std::u16string units(raw.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                     (static_cast<unsigned char>(raw[2 * i + 1]) << 8));
  }
  return units;
}

std::string PathToUtf8(const std::u16string& path) {
  thread_local Converter toUtf8("UTF-8", "UTF-16LE");
  return toUtf8.Run(reinterpret_cast<const char*>(path.data()), path.size() * 2, "?", 2);
}

}  // namespace

std::u16string Cp936ToUtf16(const std::string& bytes) {
  thread_local Converter toUtf16("UTF-16LE", "CP936");
  static const std::string kQuestion("?\0", 2);
  std::string raw = toUtf16.Run(bytes.data(), bytes.size(), kQuestion, 1);
  return UnitsFromLittleEndian(raw);
}

std::string Utf16ToCp936(const std::u16string& units) {
  thread_local Converter toCp936("CP936", "UTF-16LE");
  std::string raw(units.size() * 2, '\0');
  for (size_t i = 0; i < units.size(); ++i) {
    raw[2 * i] = static_cast<char>(units[i] & 0xFF);
    raw[2 * i + 1] = static_cast<char>(units[i] >> 8);
  }
  return toCp936.Run(raw.data(), raw.size(), "?", 2);
}

bool IsExistingFile(const std::u16string& path) {
  if (path.empty()) return false;
  struct stat st;
  if (stat(PathToUtf8(path).c_str(), &st) != 0) return false;
  return !S_ISDIR(st.st_mode);
}

bool ReadWholeFile(const std::u16string& path, std::string& bytes) {
  bytes.clear();
  const int fd = open(PathToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A regular file is read straight into a buffer one byte larger than the file, so that the
  // read that finds the end needs no more room; anything else grows as it comes.
  struct stat info;
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  bytes.resize(regular ? static_cast<size_t>(info.st_size) + 1 : 65536);
  size_t used = 0;
  bool ok = true;
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = read(fd, &bytes[used], bytes.size() - used);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    used += static_cast<size_t>(got);
  }
  close(fd);
  bytes.resize(ok ? used : 0);
  return ok;
}

BoundedRead ReadFileAtMost(const std::u16string& path, size_t maxBytes, std::string& bytes) {
  bytes.clear();
  const int fd = open(PathToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return BoundedRead::kFailed;
  BoundedRead result = BoundedRead::kRead;
  char buffer[16384];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result = BoundedRead::kFailed;
      break;
    }
    if (got == 0) break;
    if (static_cast<size_t>(got) > maxBytes - bytes.size()) {
      result = BoundedRead::kTooLarge;
      break;
    }
    bytes.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  if (result != BoundedRead::kRead) std::string().swap(bytes);
  return result;
}

std::FILE* OpenFileForReading(const std::u16string& path) { return std::fopen(PathToUtf8(path).c_str(), "rb"); }

FileState StateOfFile(const std::u16string& path) {
  if (path.empty()) return FileState::kMissing;
  const std::string name = PathToUtf8(path);
  struct stat info;
  if (stat(name.c_str(), &info) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? FileState::kMissing : FileState::kUnreadable;
  }
  if (S_ISDIR(info.st_mode)) return FileState::kDirectory;
  // A pipe or a device is not opened here: opening a named pipe waits for its writer.
  if (!S_ISREG(info.st_mode)) return FileState::kFile;
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FileState::kUnreadable;
  close(fd);
  return FileState::kFile;
}

bool IsDiskFile(std::FILE* file) {
  struct stat info;
  return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

std::FILE* OpenTemporaryFile() {
  const char* folder = getenv("TMPDIR");
  std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/quillet-XXXXXX";
  const int fd = mkstemp(&name[0]);
  if (fd < 0) return nullptr;
  unlink(name.c_str());  // the open file stays until it is closed
  std::FILE* file = fdopen(fd, "w+b");
  if (file == nullptr) close(fd);
  return file;
}

bool IsClosedPipeError(std::FILE*, int error) { return error == EPIPE; }

std::u16string ExecutableFolder() {
  char buffer[PATH_MAX + 1];
  ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
  if (n <= 0) return u".";
  std::string path(buffer, static_cast<size_t>(n));
  std::string folder = path.substr(0, path.rfind('/'));
  thread_local Converter toUtf16("UTF-16LE", "UTF-8");
  std::string raw = toUtf16.Run(folder.data(), folder.size(), std::string("?\0", 2), 1);
  return UnitsFromLittleEndian(raw);
}

void ProcessPendingMessages() {}

void FatalStop(const std::string& message, const std::string& title) {
  fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
  exit(0);
}

void ShowProblem(const char* message) noexcept { fprintf(stderr, "Quillet: %s\n", message); }

}  // namespace platform
