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

// _ODBG_Paused reasons (masked with kPauseReasonMask): an event, a pause the user asked for, the
// program's end.
constexpr int PP_EVENT = 0;
constexpr int PP_PAUSE = 1;
constexpr int kPauseReasonMask = 3;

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
  // A new run of the mode: the addresses of the last run are forgotten.
  void TurnOn(precise::PreciseLibrary library);
  void TurnOff();
  // Always 0: the plug-in never resumes the program itself.
  int OnPause(int reason, const uint8_t* registerBlock, LiveHost& host);

 private:
  bool on_ = false;
  precise::PreciseLibrary library_;
  std::unordered_set<uint32_t> ours_;   // addresses whose comment the mode wrote
  std::unordered_set<uint32_t> users_;  // addresses that keep the user's comment
};

}  // namespace live
