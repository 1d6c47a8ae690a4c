/*
 * Links the live commentary session to the host. The two menu actions start or free the session,
 * and each host pause is passed to it. During a pause, a short-lived HostLive adapter gives the
 * session memory reads, disassembly text, comment lookup and insertion, the info line and
 * output-window lines. One heap session pointer is shared by all four functions. It is created on
 * the first turn-on and deleted at turn-off or unload, so an off-then-on cycle starts from a fresh
 * session.
 */
#include "shell/live_mode.h"

#include <cstdint>
#include <vector>

#include "host/disassembly.h"
#include "host/records.h"
#include "live/session.h"
#include "precise/library.h"
#include "shell/host.h"
#include "shell/host_port.h"
#include "shell/module.h"
#include "walk/line_output.h"
#include "window/output_window.h"

namespace {

// 单步中断法自动注释已开启 / 已关闭
const char* const kOnText =
    "\xB5\xA5\xB2\xBD\xD6\xD0\xB6\xCF\xB7\xA8\xD7\xD4\xB6\xAF\xD7\xA2\xCA\xCD\xD2\xD1\xBF\xAA\xC6\xF4";
const char* const kOffText =
    "\xB5\xA5\xB2\xBD\xD6\xD0\xB6\xCF\xB7\xA8\xD7\xD4\xB6\xAF\xD7\xA2\xCA\xCD\xD2\xD1\xB9\xD8\xB1\xD5";

// Null until the first turn-on, and null again after turn-off or unload; OnLivePause checks it
// before use.
live::LiveSession* session = nullptr;

class HostLive : public live::LiveHost {
 public:
  bool Read(uint32_t address, void* buffer, size_t size) override {
    // A read counts as successful only when the host returns exactly the requested size, so a
    // partial read is a failure.
    return host::Readmemory(buffer, address, static_cast<uint32_t>(size), host::MM_RESTORE | host::MM_SILENT) == size;
  }

  bool InstructionText(uint32_t address, std::string& text) override {
    std::vector<uint8_t> record;
    if (!host::ReadAndDisassemble(port_, address, port_.CpuThreadId(), record)) return false;
    text = host::RecordText(record, host::kDisasmResultOffset, host::kDisasmRecordSize);
    // An address that disassembles to empty text is treated the same as a failed disassembly.
    return !text.empty();
  }

  bool FindComment(uint32_t address, std::string& comment) override {
    char buffer[host::kNameBufferSize] = {};
    if (host::Findname(address, host::NM_COMMENT, buffer) <= 0) return false;
    // Forces a terminator in case the host filled the buffer to its last byte.
    buffer[host::kNameBufferSize - 1] = 0;
    comment = buffer;
    return true;
  }

  void InsertComment(uint32_t address, const std::string& comment) override {
    host::Insertname(address, host::NM_COMMENT, comment);
  }

  void ShowInfo(const std::string& text) override { host::Infoline(text); }

  void AppendLine(uint32_t address, const std::string& instruction, const std::string& comment) override {
    // Lines produced while the output window is closed are dropped rather than queued.
    if (!OutputWindowExists()) return;
    AppendOutputText(FormatWalkLine(address, instruction, comment, FullFormatSelected()));
  }

 private:
  HostPort port_;
};

}  // namespace

void TurnLiveModeOn() {
  // The mode comments with the library the module read at start.
  if (Module().preciseLoad != precise::PreciseLoad::kLoaded) {
    host::Error(precise::PreciseLoadMessage(Module().preciseLoad));
    return;
  }
  // An existing session is reused, so a repeated turn-on neither leaks nor resets it.
  if (session == nullptr) session = new live::LiveSession();
  session->TurnOn(Module().preciseLibrary);
  host::Infoline(kOnText);
}

void TurnLiveModeOff() {
  // Turning off frees the session entirely, so nothing it learned survives to the next turn-on.
  EndLiveModeAtUnload();
  host::Infoline(kOffText);
}

int OnLivePause(int reason, const void* registers) {
  if (session == nullptr || !session->On()) return 0;
  // A new adapter is built for each pause, so its HostPort member lives only for this call.
  HostLive live;
  return session->OnPause(reason, static_cast<const uint8_t*>(registers), live);
}

void EndLiveModeAtUnload() {
  delete session;
  session = nullptr;
}
