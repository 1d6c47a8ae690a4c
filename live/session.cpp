/*
 * Runs the live mode: at each event or pause while on, it comments the instruction at eip. ours_
 * and users_ remember whether an address's first visit found a user comment. The host comment is
 * therefore looked up at most once per address per run.
 */
#include "live/session.h"

#include "host/records.h"
#include "live/live_comment.h"
#include "live/registers.h"
#include "walk/comment_output.h"

namespace live {

void LiveSession::TurnOn(const precise::PreciseLibrary& library) {
  library_ = &library;
  ours_.clear();
  users_.clear();
  on_ = true;
}

void LiveSession::TurnOff() {
  on_ = false;
  library_ = nullptr;
  ours_.clear();
  users_.clear();
}

int LiveSession::OnPause(int reason, const uint8_t* registerBlock, LiveHost& host) {
  const int kind = reason & host::kPauseReasonMask;
  if (!on_ || registerBlock == nullptr || (kind != host::PP_EVENT && kind != host::PP_PAUSE)) return 0;
  const Registers registers = ReadRegisterBlock(registerBlock);
  const uint32_t eip = registers.eip;
  std::string text;
  if (!host.InstructionText(eip, text)) return 0;
  const std::string comment = LiveComment(*library_, text, registers, host);

  bool userComment = users_.count(eip) != 0;
  // The first visit fixes an address's class for the run. Later pauses neither look up the host
  // comment again nor overwrite a user's comment.
  if (!userComment && ours_.count(eip) == 0) {
    std::string existing;
    userComment = host.FindComment(eip, existing) && !existing.empty();
    (userComment ? users_ : ours_).insert(eip);
  }
  if (userComment) {
    host.ShowInfo(CutToHostNameLength(comment));
  } else {
    host.InsertComment(eip, CutToHostNameLength(comment));
  }
  host.AppendLine(eip, text, comment);
  return 0;
}

}  // namespace live
