#include "window/scroll_bar_geometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

bool Same(const FitRect& a, const FitRect& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

}  // namespace

// The box as created (421 x 451 client, 17-pixel bars), one barely larger than the bars, one
// smaller than them, a minimized one (0 x 0) and a nonsense negative size.
TEST(ScrollBarGeometry, BarsTakeTheEdgesAndTheTextTheRest) {
  const struct {
    int32_t width, height;
    FitRect vertical, horizontal, corner, text;
  } cases[] = {
      {421, 451, {404, 0, 17, 434}, {0, 434, 404, 17}, {404, 434, 17, 17}, {0, 0, 404, 434}},
      {18, 20, {1, 0, 17, 3}, {0, 3, 1, 17}, {1, 3, 17, 17}, {0, 0, 1, 3}},
      {10, 30, {0, 0, 10, 13}, {0, 13, 0, 17}, {0, 13, 10, 17}, {0, 0, 0, 13}},
      {0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {-5, -5, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const ScrollBarPlaces p = PlaceScrollBars(c.width, c.height, 17, 17);
    EXPECT_TRUE(Same(p.vertical, c.vertical));
    EXPECT_TRUE(Same(p.horizontal, c.horizontal));
    EXPECT_TRUE(Same(p.corner, c.corner));
    EXPECT_TRUE(Same(p.text, c.text));
  }
}

// An empty box has one line and nothing to scroll: the range ends at 0 (and the widest line of
// nothing at -1, as the box's own bar had it).
TEST(ScrollBarGeometry, ValuesAsTheBoxSetsItsOwnBars) {
  EXPECT_EQ(VerticalBarValues(1, 26, 0), (ScrollBarValues{0, 26, 0}));
  EXPECT_EQ(VerticalBarValues(62, 26, 36), (ScrollBarValues{61, 26, 36}));
  EXPECT_EQ(HorizontalBarValues(0, 397, 0), (ScrollBarValues{-1, 397, 0}));
  EXPECT_EQ(HorizontalBarValues(1122, 397, 725), (ScrollBarValues{1121, 397, 725}));
}

// To the nearest whole character either way, halves away from zero; never past the end where a
// step would overshoot it (from where the box already is beyond it, not further); no step without
// a width.
TEST(ScrollBarGeometry, DraggedThumbScrollsByTheNearestCharacter) {
  const struct {
    int32_t from, to, width, end, characters;
  } cases[] = {
      {0, 0, 6, 725, 0},       {0, 2, 6, 725, 0},       {0, 3, 6, 725, 1},     {0, 725, 6, 725, 120},
      {0, 722, 6, 725, 120},   {725, 0, 6, 725, -121},  {100, 97, 6, 725, -1}, {100, 98, 6, 725, 0},
      {800, 803, 6, 803, 0},   {810, 815, 6, 803, 0},   {0, 725, 0, 725, 0},   {0, 725, -3, 725, 0},
      {INT32_MIN, INT32_MAX, 1, INT32_MAX, INT32_MAX},  // a distance beyond 32 bits stops at the end
      {INT32_MAX, INT32_MIN, 1, INT32_MAX, INT32_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + " / " + std::to_string(c.width));
    EXPECT_EQ(CharactersToScroll(c.from, c.to, c.width, c.end), c.characters);
  }
}
