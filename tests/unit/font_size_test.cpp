#include "window/font_size.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FontSize, RoundsHalvesAwayFromZero) {
  struct Case {
    int64_t numerator, denominator, expected;
  };
  const Case cases[] = {
      {21, 2, 11},  {-21, 2, -11}, {21, -2, -11}, {-21, -2, 11},  // exact halves
      {39, 4, 10},  {37, 4, 9},    {-39, 4, -10}, {-37, 4, -9},   // above and below a half
      {0, 7, 0},    {3, 4, 1},     {1, 4, 0},     {8, 4, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DivideRoundingHalfAway(c.numerator, c.denominator), c.expected) << c.numerator << "/" << c.denominator;
}

TEST(FontSize, ConvertsBetweenPointsAndPixels) {
  // 14 x 72 / 96 = 10.5 reads as 11; 10 and 12 points are 13.33 and 16 pixels at 96 per inch.
  EXPECT_EQ(FontPointsFromHeight(14, 96), 11);
  EXPECT_EQ(FontHeightFromPoints(10, 96), 13);
  EXPECT_EQ(FontHeightFromPoints(12, 96), 16);
  EXPECT_EQ(FontPointsFromHeight(13, 96), 10);
  EXPECT_EQ(FontPointsFromHeight(16, 96), 12);
  // 10 pixels at 96 per inch are 7.5 points; 9 points at 100 per inch are 12.5 pixels.
  EXPECT_EQ(FontPointsFromHeight(10, 96), 8);
  EXPECT_EQ(FontHeightFromPoints(9, 100), 13);
  // A negative size counts by its magnitude; size 0 is height 0 (the system's default).
  EXPECT_EQ(FontHeightFromPoints(-9, 100), 13);
  EXPECT_EQ(FontHeightFromPoints(0, 96), 0);
  EXPECT_EQ(FontPointsFromHeight(0, 96), 0);
  // Other screens: 120 and 144 pixels per inch.
  EXPECT_EQ(FontPointsFromHeight(14, 120), 8);  // 8.4
  EXPECT_EQ(FontHeightFromPoints(11, 144), 22);
}

// The smaller-font button read-modify-writes the size; from the starting 14 pixels it steps down
// to 1 point and then alternates between height 0 and 1 pixel, never failing.
TEST(FontSize, RepeatedSmallerClicksReachOnePointThenAlternate) {
  int32_t height = 14;
  std::vector<int32_t> points;
  for (int click = 0; click < 14; ++click) {
    height = FontHeightFromPoints(FontPointsFromHeight(height, 96) - 1, 96);
    points.push_back(FontPointsFromHeight(height, 96));
  }
  const std::vector<int32_t> expected = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 0, 1};
  EXPECT_EQ(points, expected);
}
