// The few system services the logic needs. One implementation for Windows, one for Linux;
// nothing outside platform/, shell/, window/ and testhost/ includes <windows.h>.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// Code page 936 bytes to UTF-16 code units and back. A sequence the code page cannot map
// becomes '?' rather than failing the whole conversion, as the Windows functions do.
std::u16string Cp936ToUtf16(const std::string& bytes);
std::string Utf16ToCp936(const std::u16string& units);

// True when the path names an existing entry that is not a directory.
bool IsExistingFile(const std::u16string& path);

// The whole file as bytes; false (and no bytes) when it cannot be opened or read.
bool ReadWholeFile(const std::u16string& path, std::string& bytes);

// The file's bytes when it holds at most `maxBytes`. kTooLarge as soon as a read passes the bound,
// without keeping what was read; kFailed when it cannot be opened or read. No bytes unless kRead.
enum class BoundedRead { kRead, kFailed, kTooLarge };
BoundedRead ReadFileAtMost(const std::u16string& path, size_t maxBytes, std::string& bytes);

// Opens a file to be read in pieces with std::fread (and closed with std::fclose); null when it
// cannot be opened.
std::FILE* OpenFileForReading(const std::u16string& path);

// What a path names, for reading it as a file.
enum class FileState {
  kFile,        // a file, or another entry that is not a directory (a pipe, a device)
  kMissing,     // nothing by that name
  kDirectory,   // a directory
  kUnreadable,  // something that cannot be opened to read: no permission, a link loop, locked
};
FileState StateOfFile(const std::u16string& path);

// Whether an open file is a file on disk, which can be read again from its start (a pipe or a
// terminal cannot).
bool IsDiskFile(std::FILE* file);

// A new temporary file without a name, open to write and read back, gone once closed or once the
// process ends; null when none can be made. In TMPDIR (Linux) or the user's temporary folder.
std::FILE* OpenTemporaryFile();

// Whether the error of a failed write to `file` (errno, read right after it; `file` may be null)
// means that the reader has gone, as when the program reading a pipe ends early.
bool IsClosedPipeError(std::FILE* file, int error);

// The folder of the running process's executable, without a trailing separator.
std::u16string ExecutableFolder();

// Lets the calling thread handle its pending window messages (nothing to do on Linux).
void ProcessPendingMessages();

// Shows a task-modal OK message box without owner, then ends the process with exit code 0.
// Both texts are code page 936. On Linux the message goes to standard error.
[[noreturn]] void FatalStop(const std::string& message, const std::string& title);

// Shows a task-modal OK message box without owner, titled "Quillet", and returns when it is
// closed; the text is code page 936, at most 1023 bytes are shown. Allocates nothing and never
// throws, so that it can report a failure of memory; while one such box is open, another call shows
// nothing (a window procedure that fails again under the box adds no box). On Linux the message
// goes to standard error.
void ShowProblem(const char* message) noexcept;

}  // namespace platform
