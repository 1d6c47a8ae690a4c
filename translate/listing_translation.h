// A whole listing translated into our dialect: a listing whose TEXT column holds x32dbg's text
// (with the note lines that stand for its symbols), or the output of `objdump -d -M intel`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace translate {

enum class HostDialect { kX32dbg, kObjdump };

// Names as the tool's --from takes them: "x32dbg", "objdump". False for another name.
bool HostDialectNamed(std::string_view name, HostDialect& dialect);

struct TranslationReport {
  long instructions = 0;
  std::vector<std::string> unknown;  // "ADDRESS TEXT" of each instruction not translated
};

// The listing in our dialect: ADDRESS<TAB>DUMP<TAB>TEXT lines, with "???" as the TEXT of an
// instruction whose form the translator does not know (the engines say they do not know it).
// x32dbg: every line keeps its place (so the listing reader's line numbers still hold); the note
// lines (";@") answer for the symbols wherever they stand, and lines that are not instruction
// lines pass unchanged. objdump: the instruction rows become listing lines (an instruction whose
// bytes run over several rows one line), everything else is left out.
std::string TranslateListing(std::string_view content, HostDialect dialect, TranslationReport& report);

}  // namespace translate
