// --from: a listing in another host's dialect, translated into ours before any command reads it.
#pragma once

#include <string>

#include "tools/quillet/command.h"
#include "tools/quillet/inputs.h"

// Whether --from names a dialect the translator reads (or is empty: our own).
bool KnownHostDialect(const std::string& from);

// The whole of FILE, or of standard input when FILE is empty or "-". False when it cannot be read
// (errno says why where the system said).
bool ReadInputBytes(const std::string& file, Console& console, std::string& bytes);

// The bytes of FILE or standard input, translated into our dialect when --from asks for it. When
// instructions could not be translated (each reads "???"), says how many on standard error. False
// when the input cannot be read.
bool ReadListingBytes(const ListingOptions& options, Console& console, std::string& bytes);
