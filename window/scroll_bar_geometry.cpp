/*
 * Pure arithmetic for the edit box's scroll bars: bar places from the client size, bar values, and
 * thumb drags turned into character steps.
 */
#include "window/scroll_bar_geometry.h"

#include <algorithm>
#include <climits>

ScrollBarPlaces PlaceScrollBars(int32_t clientWidth, int32_t clientHeight, int32_t verticalBarWidth,
                                int32_t horizontalBarHeight) {
  const int32_t width = std::max(clientWidth, 0);
  const int32_t height = std::max(clientHeight, 0);
  // Clamping keeps sizes non-negative: 100 by 50 with 17-pixel bars leaves text 83 by 33.
  const int32_t barWidth = std::clamp(verticalBarWidth, 0, width);
  const int32_t barHeight = std::clamp(horizontalBarHeight, 0, height);
  const int32_t textWidth = width - barWidth;
  const int32_t textHeight = height - barHeight;
  return ScrollBarPlaces{
      FitRect{textWidth, 0, barWidth, textHeight},
      FitRect{0, textHeight, textWidth, barHeight},
      FitRect{textWidth, textHeight, barWidth, barHeight},
      FitRect{0, 0, textWidth, textHeight},
  };
}

ScrollBarValues VerticalBarValues(int32_t lineCount, int32_t rowsInView, int32_t firstVisibleLine) {
  // Range 0 to max inclusive: 10 lines give max 9.
  return ScrollBarValues{lineCount - 1, rowsInView, firstVisibleLine};
}

ScrollBarValues HorizontalBarValues(int32_t widestLine, int32_t formatWidth, int32_t offset) {
  return ScrollBarValues{widestLine - 1, formatWidth, offset};
}

int32_t CharactersToScroll(int32_t from, int32_t to, int32_t averageCharacterWidth, int32_t end) {
  if (averageCharacterWidth <= 0) return 0;
  const int64_t width = averageCharacterWidth;
  const int64_t distance = int64_t{to} - from;
  // In 64 bits, rounds half away from zero: width 8, distance 25 gives 3, -13 gives -2.
  int64_t steps = distance >= 0 ? (distance + width / 2) / width : -((-distance + width / 2) / width);
  // Capped at whole steps fitting before end: from 0, end 20 gives 2, not 3.
  if (steps > 0 && from + steps * width > end) steps = std::max<int64_t>((int64_t{end} - from) / width, 0);
  return static_cast<int32_t>(std::clamp<int64_t>(steps, INT32_MIN, INT32_MAX));
}
