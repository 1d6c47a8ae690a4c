/*
 * Converts between a font's pixel height and its size in points at a given vertical resolution, in
 * 64-bit integer arithmetic, clamping results to 32 bits.
 */
#include "window/font_size.h"

#include <cstdlib>

int64_t DivideRoundingHalfAway(int64_t numerator, int64_t denominator) {
  const bool negative = (numerator < 0) != (denominator < 0);
  const int64_t n = std::llabs(numerator);
  const int64_t d = std::llabs(denominator);
  // Adding half the divisor rounds halves up: for 7 / 2, (14 + 2) / 4 = 4.
  const int64_t rounded = (2 * n + d) / (2 * d);
  return negative ? -rounded : rounded;
}

namespace {

constexpr int64_t kPointsPerInch = 72;

int32_t Clamp32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace

int32_t FontPointsFromHeight(int32_t characterHeight, int32_t pixelsPerInch) {
  if (pixelsPerInch == 0) return 0;
  // 14 pixels at 96 per inch: 1008 / 96 = 10.5, which gives 11. A resolution of 0 returns 0
  // instead of dividing by zero.
  return Clamp32(DivideRoundingHalfAway(int64_t{characterHeight} * kPointsPerInch, pixelsPerInch));
}

int32_t FontHeightFromPoints(int32_t points, int32_t pixelsPerInch) {
  // The sign of points is dropped, so -12 and 12 give the same height.
  const int64_t magnitude = std::llabs(int64_t{points});
  return Clamp32(DivideRoundingHalfAway(magnitude * pixelsPerInch, kPointsPerInch));
}
