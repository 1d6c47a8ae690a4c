// The walk's comments for the host's comment column.
#pragma once

#include <cstddef>
#include <cstdint>

#include "walk/walk.h"

// The longest start of the text that fits the host's name length (host::kLongestName) without
// splitting a double-byte character (a byte of 0x80 or above and the byte after it).
Text CutToHostNameLength(const Text& text);

// The host's comment column.
class CommentColumn {
 public:
  virtual ~CommentColumn() = default;
  virtual void InsertComment(uint32_t address, const Text& comment) = 0;
};

// Writes every comment, an empty one too, each cut to what the host accepts.
class CommentOutput : public WalkOutput {
 public:
  explicit CommentOutput(CommentColumn& column) : column_(column) {}
  void Write(WalkRow row, uint32_t address, const Text& instruction, const Text& comment) override;

 private:
  CommentColumn& column_;
};
