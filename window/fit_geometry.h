// The arithmetic of the window auto-fit object, kept apart from the window calls so that it can
// be checked on any system. Offsets and ratios are 32-bit floats; pixels are 32-bit integers,
// truncated toward zero when they come from a float.
#pragma once

#include <cstdint>

// A window's rectangle in screen coordinates.
struct ScreenRect {
  int32_t left, top, right, bottom;
};

// A component's place in the client area of its parent.
struct FitRect {
  int32_t left, top, width, height;
};

// Screen position of the top-left corner of a window's client area.
struct ClientOrigin {
  float left, top;
};

// Estimates where a window's client area starts from its outer rectangle and its client size:
// the side and bottom borders are taken to be equally wide, b = (outer width - client width) / 2,
// and the caption lies above the client area. b may end in one half.
ClientOrigin EstimateClientOrigin(const ScreenRect& outer, int32_t clientWidth, int32_t clientHeight);

// The record of a window whose screen rectangle is `rect`, relative to a parent's client area
// that starts at `origin`: left and top are rect's plus the offsets -origin, truncated.
FitRect RecordRelativeTo(const ScreenRect& rect, const ClientOrigin& origin);

// The ratio of a current client size to the recorded one.
float SizeRatio(int32_t current, int32_t recorded);

// The record scaled by the two ratios, each product truncated toward zero.
FitRect ScaleFitRect(const FitRect& record, float widthRatio, float heightRatio);

// Truncation toward zero that stays defined for every float: not-a-number gives 0 and values
// beyond the 32-bit range give its ends.
int32_t TruncateTowardZero(float value);
