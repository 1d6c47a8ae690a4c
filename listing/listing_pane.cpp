/*
 * Moves a selected line over a listing. StepDown stops at the last line, and ReturnTo reselects
 * the first line with a given address by a linear search.
 */
#include "listing/listing_pane.h"

bool ListingPane::StepDown() {
  if (index_ + 1 >= lines_.size()) return false;
  ++index_;
  return true;
}

void ListingPane::ReturnTo(uint32_t address) {
  size_t index = 0;
  // An address that no line has leaves the selection where it was.
  if (FindListingLine(lines_, address, index)) index_ = index;
}

bool FindListingLine(const std::vector<ListingLine>& lines, uint32_t address, size_t& index) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].address == address) {
      index = i;
      return true;
    }
  }
  return false;
}
