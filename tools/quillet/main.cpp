// Entry of the command-line tool. The arguments reach the tool as UTF-8 on every system, and the
// standard streams carry bytes unchanged (no line-end translation on Windows).
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "tools/quillet/quillet.h"

namespace {

int Failed(const char* what, const char* detail = "") {
  std::fprintf(stderr, "quillet: %s%s\n", what, detail);
  return 1;
}

// Whatever fails inside (the memory running out, above all) is said on standard error and ends
// the tool with status 1, rather than with the runtime's abort.
template <typename Body>
int RunCaught(Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return Failed("out of memory");
  } catch (const std::exception& e) {
    return Failed("internal error: ", e.what());
  } catch (...) {
    return Failed("internal error");
  }
}

}  // namespace

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "text/encoding.h"

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  return RunCaught([&] {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
      arguments.push_back(Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(argv[i]))));
    }
    Console console{std::cin, std::cout, std::cerr, stdin, stdout};
    return RunQuillet(arguments, console);
  });
}
#else
int main(int argc, char** argv) {
  return RunCaught([&] {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    Console console{std::cin, std::cout, std::cerr, stdin, stdout};
    return RunQuillet(arguments, console);
  });
}
#endif
