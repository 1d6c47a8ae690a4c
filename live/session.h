// The live mode: on and off, and what it does at each pause of the debugged program. The host is
// reached through LiveHost; the work per pause is one instruction read, one comment composed and
// at most one comment looked up and written.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "live/operand_values.h"
#include "precise/library.h"

namespace live {

class LiveHost : public Memory {
 public:
  // The host's text of the instruction at `address` (_Readcommand, _Disasm); false for none.
  virtual bool InstructionText(uint32_t address, std::string& text) = 0;
  // The comment the host holds at `address` (_Findname with NM_COMMENT); false for none.
  virtual bool FindComment(uint32_t address, std::string& comment) = 0;
  // _Insertname with NM_COMMENT; the text already fits the host's limit.
  virtual void InsertComment(uint32_t address, const std::string& comment) = 0;
  // _Infoline.
  virtual void ShowInfo(const std::string& text) = 0;
  // One line in the output window when it is open.
  virtual void AppendLine(uint32_t address, const std::string& instruction, const std::string& comment) = 0;
};

class LiveSession {
 public:
  bool On() const { return on_; }
  // A new run of the mode: the addresses of the last run are forgotten. The library stays the
  // caller's and must outlive the run (the module's, read once at start).
  void TurnOn(const precise::PreciseLibrary& library);
  void TurnOff();
  // Always 0: the plug-in never resumes the program itself.
  int OnPause(int reason, const uint8_t* registerBlock, LiveHost& host);

 private:
  bool on_ = false;
  const precise::PreciseLibrary* library_ = nullptr;
  std::unordered_set<uint32_t> ours_;   // addresses whose comment the mode wrote
  std::unordered_set<uint32_t> users_;  // addresses that keep the user's comment
};

}  // namespace live
