/*
 * Reads a file named in code page 936 under a byte bound and maps the platform's outcome onto
 * FileRead. It also builds the message for a file refused for its size.
 */
#include "libraries/library_file.h"

#include "platform/platform.h"

FileRead ReadLibraryFile(const std::string& path, size_t maxBytes, std::string& bytes) {
  // Cleared first, so a missing file returns with `bytes` empty.
  bytes.clear();
  const std::u16string wide = platform::Cp936ToUtf16(path);
  if (!platform::IsExistingFile(wide)) return FileRead::kMissing;
  switch (platform::ReadFileAtMost(wide, maxBytes, bytes)) {
    case platform::BoundedRead::kRead: return FileRead::kRead;
    case platform::BoundedRead::kTooLarge: return FileRead::kTooLarge;
    default: return FileRead::kUnreadable;
  }
}

std::string TooLargeText(const std::string& fileName, size_t maxBytes) {
  // ASM文件夹下的 ... 过大（超过 ... MB）
  return "ASM\xCE\xC4\xBC\xFE\xBC\xD0\xCF\xC2\xB5\xC4" + fileName + "\xB9\xFD\xB4\xF3\xA3\xA8\xB3\xAC\xB9\xFD" +
         std::to_string(maxBytes >> 20) + "MB\xA3\xA9";
}
