/*
 * Runs the function-body walk over the CPU pane by four routes. The classic routes send each
 * comment or line out while WalkFunction steps. The precise routes first walk the whole function
 * with WalkFunctionPrecisely, then write everything at once. Both host routes call
 * _Mergequicknames once, after every comment is inserted.
 */
#include "shell/function_walk.h"

#include "host/records.h"
#include "shell/cpu_pane.h"
#include "shell/host.h"
#include "shell/module.h"
#include "walk/comment_output.h"
#include "walk/line_output.h"
#include "walk/precise_walk.h"
#include "window/output_window.h"

namespace {

struct HostCommentColumn : CommentColumn {
  void InsertComment(uint32_t address, const Text& comment) override {
    host::Quickinsertname(address, host::NM_COMMENT, comment);
  }
};

struct OutputWindowLines : LineTarget {
  // The `::` reaches the free function; without it the name would call this member itself.
  bool FullFormatSelected() override { return ::FullFormatSelected(); }
  void AppendLine(const Text& line) override { AppendOutputText(line); }
};

}  // namespace

void AnnotateFunctionInHost() {
  CpuPane pane;
  HostCommentColumn column;
  CommentOutput output(column);
  WalkFunction(pane, output, Module().libraries);
  // The host keeps names given to _Quickinsertname pending, out of sight, until they are merged.
  host::Mergequicknames();
}

void AnnotateFunctionInWindow() {
  CpuPane pane;
  OutputWindowLines lines;
  LineOutput output(lines);
  WalkFunction(pane, output, Module().libraries);
}

void AnnotateFunctionPreciselyInHost() {
  CpuPane pane;
  const PreciseWalk walk = WalkFunctionPrecisely(pane, Module().preciseLibrary);
  HostCommentColumn column;
  WritePreciseWalk(walk, column);
  host::Mergequicknames();
}

void AnnotateFunctionPreciselyInWindow() {
  CpuPane pane;
  const PreciseWalk walk = WalkFunctionPrecisely(pane, Module().preciseLibrary);
  // The format is read only here, after the pane has been walked.
  AppendOutputText(PreciseWalkLines(walk, ::FullFormatSelected()));
}
