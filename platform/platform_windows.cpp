// Windows half of the platform layer. Every text shown goes through the wide functions after
// an explicit code page 936 conversion, so Chinese shows right whatever the system's code page.
#include "platform/platform.h"

#include <windows.h>

namespace platform {
namespace {

constexpr UINT kCodePage936 = 936;

// char16_t and wchar_t are both 16-bit UTF-16 units on Windows, so the buffer goes to the wide
// functions as it is; the pointer is valid only while `s` lives.
const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

}  // namespace

std::u16string Cp936ToUtf16(const std::string& bytes) {
  if (bytes.empty()) return std::u16string();
  // Two passes. With no buffer, the call returns the number of UTF-16 units needed. Passing the
  // length explicitly means no terminator is counted, so the result holds exactly the converted
  // text. An empty input returns early because a length of 0 makes the call fail.
  int n = MultiByteToWideChar(kCodePage936, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return std::u16string();
  std::u16string units(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(kCodePage936, 0, bytes.data(), static_cast<int>(bytes.size()),
                      reinterpret_cast<wchar_t*>(&units[0]), n);
  return units;
}

std::string Utf16ToCp936(const std::u16string& units) {
  if (units.empty()) return std::string();
  const wchar_t* src = reinterpret_cast<const wchar_t*>(units.data());
  int n = WideCharToMultiByte(kCodePage936, 0, src, static_cast<int>(units.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(kCodePage936, 0, src, static_cast<int>(units.size()), &bytes[0], n, nullptr, nullptr);
  return bytes;
}

bool IsExistingFile(const std::u16string& path) {
  if (path.empty()) return false;
  WIN32_FIND_DATAW data;
  // The handle is closed at once. Only the attributes of the matching entry decide the answer, and
  // a directory gives false.
  HANDLE find = FindFirstFileW(Wide(path), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  FindClose(find);
  return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ReadWholeFile(const std::u16string& path, std::string& bytes) {
  bytes.clear();
  HANDLE file = CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  char buffer[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  CloseHandle(file);
  // A read error partway through discards what was read, so a false return always leaves `bytes`
  // empty.
  if (!ok) bytes.clear();
  return ok;
}

BoundedRead ReadFileAtMost(const std::u16string& path, size_t maxBytes, std::string& bytes) {
  bytes.clear();
  HANDLE file = CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return BoundedRead::kFailed;
  BoundedRead result = BoundedRead::kRead;
  char buffer[16384];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      result = BoundedRead::kFailed;
      break;
    }
    if (got == 0) break;
    // The check compares against the room left rather than a sum, so nothing wraps: bytes.size()
    // never exceeds maxBytes. With maxBytes 20000, a first 16384-byte chunk fits; a second one
    // exceeds the 3616 left and gives kTooLarge. A file of exactly maxBytes is accepted.
    if (got > maxBytes - bytes.size()) {
      result = BoundedRead::kTooLarge;
      break;
    }
    bytes.append(buffer, got);
  }
  CloseHandle(file);
  // Swapping with a new string frees the buffer as well, so a failed or too-large read keeps no
  // memory.
  if (result != BoundedRead::kRead) std::string().swap(bytes);
  return result;
}

std::u16string ExecutableFolder() {
  std::u16string path(MAX_PATH, u'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(&path[0]), static_cast<DWORD>(path.size()));
    if (n == 0) return u".";
    // A truncated path fills the buffer and returns its size, so only n < size proves the whole
    // path fit. Otherwise the buffer doubles (260, 520, 1040…) and the call repeats.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  size_t cut = path.find_last_of(u"\\/");
  return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut);
}

void ProcessPendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The host's own loop must still see it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void FatalStop(const std::string& message, const std::string& title) {
  std::u16string text = Cp936ToUtf16(message);
  std::u16string caption = Cp936ToUtf16(title);
  MessageBoxW(nullptr, Wide(text), Wide(caption), MB_OK | MB_TASKMODAL);
  // Exits with code 0 once the box is dismissed; the call never returns.
  ExitProcess(0);
}

void ShowProblem(const char* message) noexcept {
  // A call made while a box is already open, such as one from inside MessageBoxW's modal loop,
  // returns at once without showing anything.
  static bool showing = false;
  if (showing) return;
  showing = true;
  wchar_t text[1024];
  // A length of -1 converts through the terminator, so n counts it and n - 1 is its position. On
  // failure n is 0 and the box shows an empty text.
  const int n = MultiByteToWideChar(kCodePage936, 0, message, -1, text, 1024);
  text[n > 0 ? n - 1 : 0] = L'\0';
  text[1023] = L'\0';
  MessageBoxW(nullptr, text, L"Quillet", MB_OK | MB_ICONERROR | MB_TASKMODAL);
  showing = false;
}

}  // namespace platform
