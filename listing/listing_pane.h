// A listing as the walk's pane: the selection is one line, a step moves it to the next line,
// and the walk ends where the listing does.
#pragma once

#include <vector>

#include "listing/listing.h"
#include "walk/walk.h"

class ListingPane : public WalkPane {
 public:
  // `lines` must not be empty and outlive the pane; `start` indexes the selected line.
  ListingPane(const std::vector<ListingLine>& lines, size_t start) : lines_(lines), index_(start) {}

  uint32_t SelectedAddress() override { return lines_[index_].address; }
  Text SelectedInstruction() override { return lines_[index_].text; }
  bool StepDown() override;
  void ReturnTo(uint32_t address) override;

 private:
  const std::vector<ListingLine>& lines_;
  size_t index_;
};

// The index of the line at that address; false when no line starts there.
bool FindListingLine(const std::vector<ListingLine>& lines, uint32_t address, size_t& index);
