/*
 * Pure float and integer arithmetic behind the auto-fit object: estimating a client origin from a
 * window's outer rectangle, making rectangles relative to it, and scaling them by size ratios,
 * with every float turned into a pixel count through TruncateTowardZero.
 */
#include "window/fit_geometry.h"

#include <cmath>

ClientOrigin EstimateClientOrigin(const ScreenRect& outer, int32_t clientWidth, int32_t clientHeight) {
  // Take an outer width of 441 and a client width of 425: the border is 8. With an outer bottom of
  // 638 and a client height of 549, the top is 638 - 8 - 549 = 81.
  const float border = static_cast<float>((outer.right - outer.left) - clientWidth) / 2.0f;
  ClientOrigin origin;
  origin.left = static_cast<float>(outer.left) + border;
  origin.top = static_cast<float>(outer.bottom) - border - static_cast<float>(clientHeight);
  return origin;
}

FitRect RecordRelativeTo(const ScreenRect& rect, const ClientOrigin& origin) {
  const float dx = -origin.left;
  const float dy = -origin.top;
  FitRect record;
  record.left = TruncateTowardZero(static_cast<float>(rect.left) + dx);
  record.top = TruncateTowardZero(static_cast<float>(rect.top) + dy);
  record.width = rect.right - rect.left;
  record.height = rect.bottom - rect.top;
  return record;
}

float SizeRatio(int32_t current, int32_t recorded) {
  // No guard against zero: a recorded size of 0 yields infinity or NaN, and ScaleFitRect clamps
  // these.
  return static_cast<float>(current) / static_cast<float>(recorded);
}

FitRect ScaleFitRect(const FitRect& record, float widthRatio, float heightRatio) {
  const float left = static_cast<float>(record.left) * widthRatio;
  const float top = static_cast<float>(record.top) * heightRatio;
  const float width = static_cast<float>(record.width) * widthRatio;
  const float height = static_cast<float>(record.height) * heightRatio;
  return FitRect{TruncateTowardZero(left), TruncateTowardZero(top), TruncateTowardZero(width),
                 TruncateTowardZero(height)};
}

int32_t TruncateTowardZero(float value) {
  if (std::isnan(value)) return 0;
  // The bound 2147483648 is 2^31 and exact in a float, while INT32_MAX is not, so any value at or
  // above 2^31 is clamped.
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}
