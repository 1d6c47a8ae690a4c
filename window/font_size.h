// The edit box's font size in points, as the output window's font buttons read and write it.
// Both directions round to the nearest integer, halves away from zero.
#pragma once

#include <cstdint>

// Points shown for a character height in pixels on a screen of pixelsPerInch vertical pixels
// per inch: height x 72 / pixelsPerInch, rounded.
int32_t FontPointsFromHeight(int32_t characterHeight, int32_t pixelsPerInch);

// Character height in pixels for a size in points: |points| x pixelsPerInch / 72, rounded.
// A size of 0 gives 0, for which the system picks its default height.
int32_t FontHeightFromPoints(int32_t points, int32_t pixelsPerInch);

// numerator / denominator rounded to the nearest integer, halves away from zero, in exact
// integer arithmetic (denominator nonzero).
int64_t DivideRoundingHalfAway(int64_t numerator, int64_t denominator);
