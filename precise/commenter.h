// The precise engine: comments for every instruction of one function, each said with what the
// whole function tells about it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "precise/form.h"
#include "precise/function_context.h"
#include "precise/library.h"

namespace precise {

// One comment per instruction, code page 936; never empty while the library has its fallback
// forms ("unknown", "unparsed").
std::vector<std::string> CommentFunction(const PreciseLibrary& library, const std::vector<uint32_t>& addresses,
                                         const std::vector<std::string>& texts);

std::vector<std::string> CommentFunction(const PreciseLibrary& library, const FunctionView& view);

// The form of the instruction at `index`, its noun phrases already rendered with the library.
Form FormFor(const PreciseLibrary& library, const FunctionView& view, size_t index);

// The template of the form filled in; empty when the library has no usable line for it.
std::string Render(const PreciseLibrary& library, const Form& form);

}  // namespace precise
