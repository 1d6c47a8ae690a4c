#include "window/fit_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

bool Same(const FitRect& a, const FitRect& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

}  // namespace

TEST(FitGeometry, EstimatesClientOriginFromEqualSideAndBottomBorders) {
  // Outer 441 x 588 at (291, 90), client 433 x 557: border 4, caption above.
  const ClientOrigin origin = EstimateClientOrigin(ScreenRect{291, 90, 732, 678}, 433, 557);
  EXPECT_FLOAT_EQ(origin.left, 295.0f);
  EXPECT_FLOAT_EQ(origin.top, 117.0f);
  // A component 3 pixels right of and 88 below that corner is recorded at (3, 88).
  EXPECT_TRUE(Same(RecordRelativeTo(ScreenRect{298, 205, 719, 656}, origin), FitRect{3, 88, 421, 451}));
}

TEST(FitGeometry, HalfPixelBorderTruncatesTowardZero) {
  // Outer width 9 over client width 0: b = 4.5, so the origin sits at 104.5, 95.5.
  const ClientOrigin origin = EstimateClientOrigin(ScreenRect{100, 50, 109, 100}, 0, 0);
  EXPECT_FLOAT_EQ(origin.left, 104.5f);
  EXPECT_FLOAT_EQ(origin.top, 95.5f);
  // 110 - 104.5 = 5.5 -> 5; 90 - 95.5 = -5.5 -> -5 (toward zero, not down).
  EXPECT_TRUE(Same(RecordRelativeTo(ScreenRect{110, 90, 120, 95}, origin), FitRect{5, -5, 10, 5}));
}

TEST(FitGeometry, ScalesFromTheRecordAndTruncates) {
  const FitRect edit{3, 88, 421, 451};
  // Client doubled in width only.
  EXPECT_TRUE(Same(ScaleFitRect(edit, SizeRatio(866, 433), SizeRatio(557, 557)), FitRect{6, 88, 842, 451}));
  // Minimized (0 x 0) and back: exactly the record again.
  EXPECT_TRUE(Same(ScaleFitRect(edit, SizeRatio(0, 433), SizeRatio(0, 557)), FitRect{0, 0, 0, 0}));
  EXPECT_TRUE(Same(ScaleFitRect(edit, SizeRatio(433, 433), SizeRatio(557, 557)), edit));
  // Products are truncated: 421 x 500/433 = 486.1, 3 x 500/433 = 3.46, 451 x 600/557 = 485.8.
  EXPECT_TRUE(Same(ScaleFitRect(edit, SizeRatio(500, 433), SizeRatio(600, 557)), FitRect{3, 94, 486, 485}));
  // Negative places truncate toward zero.
  EXPECT_TRUE(Same(ScaleFitRect(FitRect{-5, -3, 10, 10}, 0.5f, 0.5f), FitRect{-2, -1, 5, 5}));
}

TEST(FitGeometry, TruncationIsDefinedForEveryFloat) {
  EXPECT_EQ(TruncateTowardZero(2.99f), 2);
  EXPECT_EQ(TruncateTowardZero(-2.99f), -2);
  EXPECT_EQ(TruncateTowardZero(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(TruncateTowardZero(std::numeric_limits<float>::infinity()), INT32_MAX);
  EXPECT_EQ(TruncateTowardZero(-std::numeric_limits<float>::infinity()), INT32_MIN);
  EXPECT_EQ(TruncateTowardZero(3e9f), INT32_MAX);
}
