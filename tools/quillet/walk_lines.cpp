#include "tools/quillet/walk_lines.h"

#include <ostream>

#include "tools/quillet/listing_input.h"
#include "walk/line_output.h"
#include "walk/walk.h"

bool ReadWalkLines(const ListingOptions& options, bool startGiven, uint32_t startAddress,
                   std::vector<ListingLine>& lines, Console& console,
                   const std::function<void(const ListingLine&)>& each) {
  lines.clear();
  ListingInput listing(options, console);
  bool any = false;
  bool started = !startGiven;
  // The start line and kWalkStepLimit more: the last one a walk of that many steps reaches.
  const size_t reach = static_cast<size_t>(kWalkStepLimit) + 1;
  const bool read = listing.Open() && listing.ForEachLine([&](ListingLine& line) {
    any = true;
    if (each) each(line);
    // Addresses rise from line to line: no other line starts where the start line does.
    if (!started) started = line.address == startAddress;
    if (started && lines.size() < reach) lines.push_back(line);
    return true;
  });
  if (!read) return false;
  if (!any) {
    console.err << "quillet walk: the listing holds no instruction\n";
    return false;
  }
  if (lines.empty()) {
    console.err << "quillet walk: no line of the listing starts at " << FormatLineAddress(startAddress) << "\n";
    return false;
  }
  return true;
}
