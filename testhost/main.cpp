// The test host: a stand-in for the debugger that loads the module, plays the host functions it
// calls and records everything in a transcript on standard output.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testhost/options.h"
#include "testhost/transcript.h"

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // the transcript's lines end in a bare line feed
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // each line goes out at once; no buffer on the heap
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(transcript::WideToUtf8(argv[i]));
  const int code = RunCommandLine(arguments);
  transcript::Emit("exit " + std::to_string(code));
  return code;
}
