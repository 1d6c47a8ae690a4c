// The walk's lines for the output window and the command-line tool.
#pragma once

#include <cstdint>
#include <string_view>

#include "walk/walk.h"

// Exactly 8 upper-case hex digits with leading zeros.
Text FormatLineAddress(uint32_t address);

// One line: address, two blanks, [instruction, two blanks,] comment, CR LF.
Text FormatWalkLine(uint32_t address, const Text& instruction, const Text& comment, bool fullFormat);
// For writers of many lines: the size of that line, and the line written at `at`, which has room
// for it; returns the line's end.
size_t WalkLineSize(std::string_view instruction, std::string_view comment, bool fullFormat);
char* WriteWalkLine(uint32_t address, std::string_view instruction, std::string_view comment, bool fullFormat, char* at);

// Where the lines go.
class LineTarget {
 public:
  virtual ~LineTarget() = default;
  // Asked afresh before every line: address, instruction and comment (true) or address and comment.
  virtual bool FullFormatSelected() = 0;
  virtual void AppendLine(const Text& line) = 0;
};

// Writes the start instruction's line always, a step's line only when its comment is not
// empty, and the closing line.
class LineOutput : public WalkOutput {
 public:
  explicit LineOutput(LineTarget& target) : target_(target) {}
  void Write(WalkRow row, uint32_t address, const Text& instruction, const Text& comment) override;

 private:
  LineTarget& target_;
};
