// Options that set up what the host plays: memory and disassembly, status, panes, answers.
#include <windows.h>

#include <string>

#include "platform/platform.h"
#include "testhost/host_state.h"
#include "testhost/options.h"
#include "testhost/transcript.h"

namespace {

// Gives a pane that no --cpu or --dump has set the extent of the listing's first instruction, e.g.
// a first line at 0x401000 with 5 bytes selects 0x401000..0x401005. It does nothing on an empty
// listing or when an option already set the selection, so --cpu wins whether it comes before or
// after --listing.
void FollowFirstLine(Pane& pane) {
  const HostState& host = Host();
  if (pane.selectionSet || host.listing.empty()) return;
  const ListingLine& first = host.listing.front();
  SetSelection(pane, first.address, first.address + static_cast<uint32_t>(first.bytes.size()));
}

void RunListing(const OptionValues& values) {
  std::string content;
  // The path arrives as UTF-8 and goes through code page 936 before it is widened for the read.
  if (!platform::ReadWholeFile(platform::Cp936ToUtf16(transcript::Utf8ToCp936(values[0])), content)) {
    UsageError("--listing: cannot read " + values[0]);
  }
  std::string error;
  // The listing is parsed as GBK straight into the shared host state, where LineAt and
  // EndOfInstructionAt search it.
  if (!ParseListing(content, ListingEncoding::Gbk, Host().listing, error)) UsageError("--listing: " + error);
  // Both panes follow the new first line only after the parse, because FollowFirstLine reads the
  // filled listing.
  FollowFirstLine(Host().cpu);
  FollowFirstLine(Host().dump);
}

void RunStatus(const OptionValues& values) { Host().status = NumberValue("--status", values[0]); }

// SEL0[,SEL1]: without SEL1 the selection is the instruction at SEL0 (one byte when none starts there).
void SetPaneSelection(Pane& pane, const char* option, const std::string& value) {
  // Gives a usage error when there are more than two comma-separated parts.
  const std::vector<std::string> parts = SplitCommas(value);
  if (parts.size() > 2) UsageError(std::string(option) + ": expected SEL0[,SEL1]");
  const uint32_t sel0 = AddressValue(option, parts[0]);
  // For example, "401000" with a 3-byte instruction listed there gives 0x401000..0x401003. With no
  // listed instruction at that address, it gives 0x401000..0x401001.
  const uint32_t sel1 = parts.size() == 2 ? AddressValue(option, parts[1]) : EndOfInstructionAt(sel0);
  SetSelection(pane, sel0, sel1);
  // The flag stops a later --listing from moving the selection. Setting present means --cpu after
  // --no-cpu-pane brings the pane back.
  pane.selectionSet = true;
  pane.present = true;
}

void RunCpu(const OptionValues& values) { SetPaneSelection(Host().cpu, "--cpu", values[0]); }
void RunDump(const OptionValues& values) { SetPaneSelection(Host().dump, "--dump", values[0]); }
void RunNoCpuPane(const OptionValues&) { Host().cpu.present = false; }
void RunNoDumpPane(const OptionValues&) { Host().dump.present = false; }

void RunPaneSize(const OptionValues& values) {
  // One size goes into both descriptors and replaces the 0x1000 they start with.
  const uint32_t size = static_cast<uint32_t>(NumberValue("--pane-size", values[0]));
  SetPaneSize(Host().cpu, size);
  SetPaneSize(Host().dump, size);
}

void RunNoFocus(const OptionValues&) { Host().focus = false; }
void RunVersion(const OptionValues& values) { Host().version = NumberValue("--version", values[0]); }

// Each word is checked against the button names and appended, so several --answer options queue up
// in command-line order. The message box answerer takes them from the front, one per box.
void RunAnswer(const OptionValues& values) {
  static const char* const kKnown[] = {"ok", "yes", "no", "cancel", "abort", "retry", "ignore"};
  for (const std::string& answer : values) {
    bool known = false;
    // The flag accumulates over the whole list, so a word matches if it equals any entry.
    for (const char* word : kKnown) known = known || answer == word;
    if (!known) UsageError("--answer: not a button: " + answer);
    Host().answers.push_back(answer);
  }
}

void RunTraceCalls(const OptionValues&) { Host().traceCalls = true; }

// The second field is how many values the option takes: 0 for a switch, 1 for one value,
// kValueList for --answer's list of words.
const Option kHostOptions[] = {
    {"--listing", 1, false, RunListing, "FILE  the listing served as memory and disassembly"},
    {"--status", 1, false, RunStatus, "N  what _Getstatus answers (0: no program is being debugged)"},
    {"--cpu", 1, false, RunCpu,
     "SEL0[,SEL1]  the CPU disassembler pane's selection (without SEL1: the instruction at SEL0)"},
    {"--no-cpu-pane", 0, false, RunNoCpuPane, "the host has no CPU disassembler pane"},
    {"--dump", 1, false, RunDump, "SEL0[,SEL1]  the CPU dump pane's selection"},
    {"--no-dump-pane", 0, false, RunNoDumpPane, "the host has no CPU dump pane"},
    {"--pane-size", 1, false, RunPaneSize, "N  the size of the memory both panes show"},
    {"--no-focus", 0, false, RunNoFocus,
     "the keyboard focus is on another window of the host, not on the CPU pane"},
    {"--version", 1, false, RunVersion, "N  the host's plug-in interface version given to _ODBG_Plugininit"},
    {"--answer", kValueList, false, RunAnswer,
     "ok|yes|no|cancel|abort|retry|ignore ...  the answers to the next message boxes, in order"},
    {"--trace-calls", 0, false, RunTraceCalls,
     "a \"call ...\" line for each call of a host function, with whether its buffers arrived zero-filled"},
};

// The bool exists only so that the table is registered while statics are initialized.
const bool registered = RegisterOptions(kHostOptions);

}  // namespace
