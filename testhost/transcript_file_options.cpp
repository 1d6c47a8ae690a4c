// --transcript-file FILE: the transcript goes into FILE instead of standard output. A program that
// Wine starts inside a virtual desktop of its own (explorer /desktop=...) has no standard output
// that reaches the caller under newer Wine, so scripts give this option first and read the file.
#include <windows.h>

#include <cstdio>

#include "testhost/options.h"
#include "testhost/transcript.h"

namespace {

void RunTranscriptFile(const OptionValues& values) {
  const std::wstring path = transcript::Utf8ToWide(values[0]);
  if (_wfreopen(path.c_str(), L"wb", stdout) == nullptr) UsageError("--transcript-file: cannot write " + values[0]);
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // each line goes out at once, as on standard output
}

const Option kTranscriptFileOptions[] = {
    {"--transcript-file", 1, false, RunTranscriptFile,
     "FILE  writes the transcript into FILE instead of standard output (give it first)"},
};
const bool registered = RegisterOptions(kTranscriptFileOptions);

}  // namespace
