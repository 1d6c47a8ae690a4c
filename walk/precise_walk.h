// The precise walk: the function-body walk's steps (the same keys, limit and stop test) reading
// the function first, then the precise engine commenting every instruction with the whole walk
// in view, so that a push can already name the call it feeds. Its comments are written afterwards,
// all at once: into the host's comment column, or as the output window's lines.
#pragma once

#include <cstdint>
#include <vector>

#include "precise/call_notes.h"
#include "precise/library.h"
#include "walk/comment_output.h"
#include "walk/walk.h"

struct PreciseWalkRow {
  uint32_t address = 0;
  Text instruction;  // as the disassembler printed it
  Text comment;      // code page 936; the return that ended the walk gets its own comment too
};

struct PreciseWalk {
  std::vector<PreciseWalkRow> rows;  // the start instruction first, then every one the walk reached
  WalkEnd end = WalkEnd::kStopped;
};

// Steps the pane as WalkFunction does, then comments what it collected. A call to one of `thunks`
// is said as a call to its import (the host's own text already names the import).
PreciseWalk WalkFunctionPrecisely(WalkPane& pane, const precise::PreciseLibrary& library,
                                  int stepLimit = kWalkStepLimit, const precise::ImportThunks* thunks = nullptr);

// Every row's comment into the column, each cut to what the host takes.
void WritePreciseWalk(const PreciseWalk& walk, CommentColumn& column);

// The rows as the output window's lines, as one text: the start row always, a later row when its
// comment is not empty.
Text PreciseWalkLines(const PreciseWalk& walk, bool fullFormat);
