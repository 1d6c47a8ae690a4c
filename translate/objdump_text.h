// The output of `objdump -d -M intel` turned into a listing in our dialect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "translate/listing_translation.h"
#include "translate/symbol_port.h"

namespace translate {

// One instruction's text as objdump prints it ("mov    eax,DWORD PTR [ebp+0x8]",
// "call   401234 <_foo>"), without the "<symbol>" after a target (the port names what is known).
// False, with `out` empty, for a form it does not know.
bool TranslateObjdumpText(std::string_view text, uint32_t address, const uint8_t* bytes, size_t length,
                          const SymbolPort& symbols, std::string& out);

std::string TranslateObjdumpListing(std::string_view content, TranslationReport& report);

}  // namespace translate
