// The lines of a listing that `quillet walk` can reach. The walk goes down from its start line at
// most kWalkStepLimit steps, so that is all it keeps of the listing, however long.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "listing/listing.h"
#include "tools/quillet/command.h"
#include "tools/quillet/inputs.h"

// Reads the listing once, to its end (every line is checked), and keeps the start line (the first,
// or with `startGiven` the one at `startAddress`) and the kWalkStepLimit lines below it. `each`,
// when given, sees every line of the listing on the way. False after printing why not: an input
// that cannot be read, an ill-formed line, no instruction, or no line at the start address.
bool ReadWalkLines(const ListingOptions& options, bool startGiven, uint32_t startAddress,
                   std::vector<ListingLine>& lines, Console& console,
                   const std::function<void(const ListingLine&)>& each = nullptr);
