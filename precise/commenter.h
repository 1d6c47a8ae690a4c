// The precise engine: comments for every instruction of one function, each said with what the
// whole function tells about it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "libraries/api_catalogue.h"
#include "precise/form.h"
#include "precise/function_context.h"
#include "precise/library.h"
#include "precise/word_store.h"

namespace precise {

// One comment per instruction, code page 936; never empty while the library has its fallback
// forms ("unknown", "unparsed").
std::vector<std::string> CommentFunction(const PreciseLibrary& library, const std::vector<uint32_t>& addresses,
                                         const std::vector<std::string>& texts);

std::vector<std::string> CommentFunction(const PreciseLibrary& library, const FunctionView& view);

// The room one instruction's comment is made in, kept from one instruction to the next and from
// one function to the next.
struct CommentRoom {
  // The catalogue's function of each call of the function by instruction index (CallFunctions).
  std::vector<const ApiFunction*> apis;
  // The words made for one instruction's forms, and the room they are made in.
  WordStore words;
  std::string scratch;
  std::string text;  // the last comment made by CommentInstructionInto
};

// For writers that print each comment as soon as it is made, while the instruction's data is
// still at hand: BeginComments once for the function, then CommentInstructionInto for each
// instruction, in any order. The comment is CommentFunction's i-th, valid until the next call.
void BeginComments(const PreciseLibrary& library, const FunctionView& view, CommentRoom& room);
std::string_view CommentInstructionInto(const PreciseLibrary& library, const FunctionView& view, size_t i,
                                        CommentRoom& room);

// The comments of one function side by side in one text, for writers of many functions: the
// text and the ends keep their room from one function to the next.
struct FunctionComments {
  std::string text;
  std::vector<size_t> ends;  // comment i is text[ends[i - 1], ends[i]) (from 0 for the first)
  CommentRoom room;

  size_t size() const { return ends.size(); }
  std::string_view operator[](size_t i) const {
    const size_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(text).substr(begin, ends[i] - begin);
  }
};

// The same comments as CommentFunction's, into `comments` (emptied first).
void CommentFunctionInto(const PreciseLibrary& library, const FunctionView& view, FunctionComments& comments);

// The form of the instruction at `index`, its noun phrases already rendered with the library.
Form FormFor(const PreciseLibrary& library, const FunctionView& view, size_t index);

// The template of the form filled in; empty when the library has no usable line for it.
std::string Render(const PreciseLibrary& library, const Form& form);

}  // namespace precise
