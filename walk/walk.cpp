#include "walk/walk.h"

#include "engine/annotate.h"

// rent 程序结束如果函数带有返回值 请看寄存器eax的值
const char* const kClosingComment =
    "rent \xB3\xCC\xD0\xF2\xBD\xE1\xCA\xF8\xC8\xE7\xB9\xFB\xBA\xAF\xCA\xFD\xB4\xF8\xD3\xD0\xB7\xB5\xBB\xD8\xD6\xB5 "
    "\xC7\xEB\xBF\xB4\xBC\xC4\xB4\xE6\xC6\xF7" "eax\xB5\xC4\xD6\xB5";

bool IsStopInstruction(const Text& instruction) {
  // "ret" in any case. A match starts on a character and holds no byte from 0x80 up, so it never
  // takes in a trail byte: the same answer as searching a lower-cased copy, without the copy.
  return FindText(instruction, "ret", 1, Case::kIgnore) != -1;
}

WalkEnd StepThroughFunction(WalkPane& pane, const WalkVisit& visit, int stepLimit) {
  const uint32_t start = pane.SelectedAddress();
  Text instruction = pane.SelectedInstruction();
  visit(WalkRow::kStart, start, instruction);
  for (int step = 1; step <= stepLimit; ++step) {
    if (!pane.StepDown()) return WalkEnd::kPaneEnd;
    const uint32_t address = pane.SelectedAddress();
    instruction = pane.SelectedInstruction();
    if (IsStopInstruction(instruction)) {
      visit(WalkRow::kClosing, address, instruction);
      pane.ReturnTo(start);
      return WalkEnd::kStopped;
    }
    visit(WalkRow::kStep, address, instruction);
  }
  return WalkEnd::kStepLimit;
}

WalkEnd WalkFunction(WalkPane& pane, WalkOutput& output, const FeatureLibraries& libraries, int stepLimit) {
  return StepThroughFunction(
      pane,
      [&](WalkRow row, uint32_t address, Text& instruction) {
        output.Write(row, address, instruction,
                     row == WalkRow::kClosing ? Text(kClosingComment) : AnnotateInstruction(instruction, libraries));
      },
      stepLimit);
}
