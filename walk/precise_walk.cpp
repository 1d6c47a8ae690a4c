/*
 * Collects the whole walk first, then comments every instruction with all of them in view, and
 * writes the rows out afterwards. StepThroughFunction fills parallel lists of addresses and texts,
 * the precise engine parses, analyses and comments them, and the rows pair each address and
 * printed text with its comment. The rows then go to the comment column or become one block of
 * lines.
 */
#include "walk/precise_walk.h"

#include "precise/commenter.h"
#include "precise/function_split.h"
#include "walk/line_output.h"

PreciseWalk WalkFunctionPrecisely(WalkPane& pane, const precise::PreciseLibrary& library, int stepLimit,
                                  const precise::ImportThunks* thunks) {
  // Parallel lists: index i of each is the same instruction, the start and closing rows included.
  std::vector<uint32_t> addresses;
  std::vector<Text> texts;
  PreciseWalk walk;
  walk.end = StepThroughFunction(
      pane,
      [&](WalkRow, uint32_t address, Text& instruction) {
        addresses.push_back(address);
        texts.push_back(instruction);
      },
      stepLimit);

  std::vector<precise::Instruction> instructions;
  instructions.reserve(texts.size());
  for (const Text& text : texts) instructions.push_back(precise::ParseInstruction(text));
  // The walk starts where the user selected: the function's entry when it looks like one.
  const bool entry = precise::StartsLikeAnEntry(addresses, instructions);
  precise::FunctionView view = precise::AnalyseFunction(addresses, std::move(instructions), entry);
  // Thunk calls are resolved after analysis and before commenting, so that the comments name the
  // import.
  if (thunks != nullptr) precise::ResolveThunkCalls(view, *thunks);
  std::vector<Text> comments = precise::CommentFunction(library, view);

  walk.rows.resize(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    walk.rows[i].address = addresses[i];
    // Moved, since `texts` and `comments` are not read after this loop; comments[i] belongs to
    // texts[i].
    walk.rows[i].instruction = std::move(texts[i]);
    walk.rows[i].comment = std::move(comments[i]);
  }
  return walk;
}

void WritePreciseWalk(const PreciseWalk& walk, CommentColumn& column) {
  // Every row is written, an empty comment too, each cut to the host's name length.
  for (const PreciseWalkRow& row : walk.rows) column.InsertComment(row.address, CutToHostNameLength(row.comment));
}

Text PreciseWalkLines(const PreciseWalk& walk, bool fullFormat) {
  // Sizes are summed first so the text is allocated once and written in place; both passes use the
  // same row test, or WriteWalkLine would write past the end.
  size_t size = 0;
  for (size_t i = 0; i < walk.rows.size(); ++i) {
    const PreciseWalkRow& row = walk.rows[i];
    if (i == 0 || !row.comment.empty()) size += WalkLineSize(row.instruction, row.comment, fullFormat);
  }
  Text lines(size, '\0');
  char* at = &lines[0];
  for (size_t i = 0; i < walk.rows.size(); ++i) {
    const PreciseWalkRow& row = walk.rows[i];
    if (i == 0 || !row.comment.empty()) at = WriteWalkLine(row.address, row.instruction, row.comment, fullFormat, at);
  }
  return lines;
}
