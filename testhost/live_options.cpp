// The live commentary's side of the host: the debugged program's memory and names as the module
// reads and writes them at a pause (_Readmemory, _Findname, _Insertname, _Infoline), and the
// pauses themselves, served from a trace (pause_trace.h) one _ODBG_Paused per step.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/records.h"
#include "platform/platform.h"
#include "testhost/host_state.h"
#include "testhost/module_loader.h"
#include "testhost/options.h"
#include "testhost/pause_trace.h"
#include "testhost/transcript.h"

namespace {

constexpr int kReadMemoryMode = host::MM_RESTORE | host::MM_SILENT;
constexpr size_t kRegisterBlockSize = 1024;  // larger than the host's t_reg

struct LiveHostState {
  std::vector<PauseStep> steps;
  size_t next = 0;  // the next step to serve
  std::map<uint32_t, uint8_t> memory;
  bool quiet = false;  // while pauses are timed: names and status lines are not printed
};

LiveHostState& Live() {
  static LiveHostState state;
  return state;
}

void Emit(const std::string& line) {
  if (!Live().quiet) transcript::Emit(line);
}

void Apply(const PauseStep& step) {
  for (const auto& [address, bytes] : step.memory) {
    for (size_t i = 0; i < bytes.size(); ++i) Live().memory[address + static_cast<uint32_t>(i)] = bytes[i];
  }
}

// The host's register block: r[8], EIP and EFLAGS at their offsets; the rest of it left non-zero
// so a read from a wrong offset shows.
void FillBlock(const PauseStep& step, uint8_t* block) {
  std::memset(block, 0xA5, kRegisterBlockSize);
  std::memcpy(block + host::kRegisterArrayOffset, step.general, sizeof step.general);
  std::memcpy(block + host::kEipOffset, &step.eip, 4);
  std::memcpy(block + host::kEflagsOffset, &step.eflags, 4);
}

void RunPauseTrace(const OptionValues& values) {
  std::string content;
  if (!platform::ReadWholeFile(platform::Cp936ToUtf16(transcript::Utf8ToCp936(values[0])), content)) {
    UsageError("--pause-trace: cannot read " + values[0]);
  }
  std::string error;
  Live().steps.clear();
  if (!ParsePauseTrace(content, Live().steps, error)) UsageError("--pause-trace: " + error);
  Live().next = 0;
  Live().memory.clear();
}

// N,REASON or N: "step I EIP" for each, then what the module did, then "paused REASON RESULT"
// when the module returned anything but 0.
void RunSteps(const OptionValues& values) {
  const std::vector<std::string> parts = SplitCommas(values[0]);
  if (parts.empty() || parts.size() > 2) UsageError("--steps: expected N or N,REASON");
  const int count = NumberValue("--steps", parts[0]);
  const int reason = parts.size() == 2 ? NumberValue("--steps", parts[1]) : 0;
  LiveHostState& live = Live();
  for (int i = 0; i < count && live.next < live.steps.size(); ++i) {
    const PauseStep& step = live.steps[live.next];
    Apply(step);
    uint8_t block[kRegisterBlockSize];
    FillBlock(step, block);
    Emit("step " + std::to_string(live.next) + " " + transcript::Address(step.eip));
    const int result = Exports().Paused(reason, block);
    if (result != 0) transcript::Emit("paused " + std::to_string(reason) + " " + std::to_string(result));
    ++live.next;
  }
}

void RunPausedNull(const OptionValues& values) {
  const int reason = NumberValue("--paused-null", values[0]);
  const int result = Exports().Paused(reason, nullptr);
  transcript::Emit("paused-null " + std::to_string(reason) + " " + std::to_string(result));
}

// ADDRESS,TEXT: a comment the user wrote, shown by the host at once.
void RunUserComment(const OptionValues& values) {
  const size_t comma = values[0].find(',');
  if (comma == std::string::npos) UsageError("--user-comment: expected ADDRESS,TEXT");
  Host().comments[AddressValue("--user-comment", values[0].substr(0, comma))] =
      transcript::Utf8ToCp936(values[0].substr(comma + 1));
}

// N: N pauses of the trace, from its start and round again, with nothing printed; then
// "pause-times N MODULE HOST": the mean microseconds per pause inside _ODBG_Paused and in the
// test host's own handling of the pause (the memory and the register block).
void RunTimePauses(const OptionValues& values) {
  const int count = NumberValue("--time-pauses", values[0]);
  LiveHostState& live = Live();
  if (live.steps.empty()) UsageError("--time-pauses: no --pause-trace");
  LARGE_INTEGER frequency, a, b, c;
  QueryPerformanceFrequency(&frequency);
  long long module = 0, host = 0;
  live.quiet = true;
  for (int i = 0; i < count; ++i) {
    QueryPerformanceCounter(&a);
    const PauseStep& step = live.steps[static_cast<size_t>(i) % live.steps.size()];
    Apply(step);
    uint8_t block[kRegisterBlockSize];
    FillBlock(step, block);
    QueryPerformanceCounter(&b);
    Exports().Paused(0, block);
    QueryPerformanceCounter(&c);
    host += b.QuadPart - a.QuadPart;
    module += c.QuadPart - b.QuadPart;
  }
  live.quiet = false;
  const double scale = 1e6 / static_cast<double>(frequency.QuadPart) / (count > 0 ? count : 1);
  char line[96];
  std::snprintf(line, sizeof line, "pause-times %d %.3f %.3f", count, module * scale, host * scale);
  transcript::Emit(line);
}

// The host closes the debugged program: its memory and every name the host kept go, so that an
// unload check after it sees only what the module itself left (the trace stays: it was read
// before the module loaded).
void RunCloseProgram(const OptionValues&) {
  std::map<uint32_t, uint8_t>().swap(Live().memory);
  std::map<uint32_t, std::string>().swap(Host().comments);
}

const Option kLiveOptions[] = {
    {"--pause-trace", 1, false, RunPauseTrace, "FILE  the trace of pauses the next --steps serve"},
    {"--steps", 1, true, RunSteps, "N[,REASON]  the next N steps of the trace, one _ODBG_Paused each (reason 0)"},
    {"--paused-null", 1, true, RunPausedNull, "REASON  _ODBG_Paused with a null register block"},
    {"--user-comment", 1, false, RunUserComment, "ADDRESS,TEXT  a comment the user wrote at ADDRESS"},
    {"--close-program", 0, false, RunCloseProgram, "the host forgets the program's memory and every name it kept"},
    {"--time-pauses", 1, true, RunTimePauses,
     "N  N pauses of the trace, timed: prints \"pause-times N MODULE HOST\", microseconds per pause"},
};

const bool registered = RegisterOptions(kLiveOptions);

}  // namespace

extern "C" {

uint32_t HostReadmemory(void* buffer, uint32_t address, uint32_t size, int mode) {
  if (mode != kReadMemoryMode) transcript::Emit("readmemory mode " + std::to_string(mode));
  auto* out = static_cast<uint8_t*>(buffer);
  for (uint32_t i = 0; i < size; ++i) {
    auto found = Live().memory.find(address + i);
    if (found == Live().memory.end()) return 0;
    out[i] = found->second;
  }
  return size;
}

int HostFindname(uint32_t address, int type, char* name) {
  name[0] = 0;
  if (type != host::NM_COMMENT) return 0;
  const auto found = Host().comments.find(address);
  if (found == Host().comments.end()) return 0;
  const size_t n = found->second.size() < host::kLongestName ? found->second.size() : host::kLongestName;
  std::memcpy(name, found->second.data(), n);
  name[n] = 0;
  return static_cast<int>(n);
}

int HostInsertname(uint32_t address, int type, const char* name) {
  const std::string text = name ? name : "";
  if (text.size() > host::kLongestName) {
    transcript::Emit("insert " + transcript::Address(address) + " refused " + std::to_string(text.size()));
    return -1;
  }
  if (type == host::NM_COMMENT) {
    if (text.empty()) Host().comments.erase(address);
    else Host().comments[address] = text;
  }
  Emit("insert " + transcript::Address(address) + " " + std::to_string(type) + " " + transcript::QuoteCp936(text));
  return 0;
}

void HostInfoline(const char* format, ...) {
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format ? format : "", arguments);
  va_end(arguments);
  Emit("infoline " + transcript::QuoteCp936(line));
}

}  // extern "C"
