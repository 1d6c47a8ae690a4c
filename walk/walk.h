// The function-body walk: from the selected instruction straight down through memory, one
// instruction a step, annotating each, until an instruction whose text contains "ret" or the
// step limit. The loop knows nothing of the host or the window: it reads the selection through
// a WalkPane and hands every comment to a WalkOutput.
#pragma once

#include <cstdint>
#include <functional>

#include "libraries/feature_library.h"
#include "text/text.h"

// At most this many steps, so at most one instruction more than this per walk.
constexpr int kWalkStepLimit = 6000;

// Written at the instruction that ends the walk.
extern const char* const kClosingComment;  // "rent 程序结束如果函数带有返回值 请看寄存器eax的值"

// The selection the walk moves: the host's CPU disassembler pane, or a listing.
class WalkPane {
 public:
  virtual ~WalkPane() = default;
  // The selected address (0 when there is no pane).
  virtual uint32_t SelectedAddress() = 0;
  // The text of the selected instruction as the disassembler prints it (empty when none).
  virtual Text SelectedInstruction() = 0;
  // Moves the selection one instruction down. False only when there is nothing below and the
  // walk must end there (a listing's last line); the host's pane never says so.
  virtual bool StepDown() = 0;
  // Selects the start address again; called only when the walk stops at a return.
  virtual void ReturnTo(uint32_t address) = 0;
};

enum class WalkRow {
  kStart,    // the instruction the walk started on: annotated, never stop-tested
  kStep,     // an instruction reached by a step and annotated
  kClosing,  // the instruction that ended the walk: its text as printed, the closing comment
};

// Where the comments go: the host's comment column, the output window's lines, standard output.
class WalkOutput {
 public:
  virtual ~WalkOutput() = default;
  // `instruction` is the text as the engine left it (as printed for kClosing).
  virtual void Write(WalkRow row, uint32_t address, const Text& instruction, const Text& comment) = 0;
};

enum class WalkEnd {
  kStopped,     // an instruction contained "ret": closing comment written, pane set back
  kStepLimit,   // stepLimit steps without a stop
  kPaneEnd,     // the pane had nothing further down
};

// True when the text contains "ret" in any ASCII case, stepping over double-byte characters.
// An empty text never stops the walk.
bool IsStopInstruction(const Text& instruction);

WalkEnd WalkFunction(WalkPane& pane, WalkOutput& output, const FeatureLibraries& libraries,
                     int stepLimit = kWalkStepLimit);

// The walk's steps without an engine: hands every instruction the walk reaches to `visit`, with
// its row, and sets the pane back after a stop. `visit` may change the text it is given (the
// classic engine lower-cases what it handles). WalkFunction and the precise walk both step here.
using WalkVisit = std::function<void(WalkRow row, uint32_t address, Text& instruction)>;
WalkEnd StepThroughFunction(WalkPane& pane, const WalkVisit& visit, int stepLimit = kWalkStepLimit);
