#include "translate/objdump_text.h"

namespace translate {

bool TranslateObjdumpText(std::string_view, uint32_t, const uint8_t*, size_t, const SymbolPort&, std::string& out) {
  out.clear();
  return false;
}

std::string TranslateObjdumpListing(std::string_view, TranslationReport&) { return std::string(); }

}  // namespace translate
