// The arithmetic of the edit box's scroll bars, kept apart from the window calls so that it can be
// checked on any system: where the bars lie inside the box, the values each bar shows, and how
// far a dragged thumb moves the text.
#pragma once

#include <cstdint>

#include "window/fit_geometry.h"

// The places inside the edit box's client area: the vertical bar along the right edge, the
// horizontal bar along the bottom, the square between their ends, and the text area that is left.
struct ScrollBarPlaces {
  FitRect vertical;
  FitRect horizontal;
  FitRect corner;
  FitRect text;
};

// For a client area of the given size and the system's bar thickness (the vertical bar's width,
// the horizontal bar's height). Where the area is smaller than the bars, the bars take it all and
// the text area is empty; no size is negative.
ScrollBarPlaces PlaceScrollBars(int32_t clientWidth, int32_t clientHeight, int32_t verticalBarWidth,
                                int32_t horizontalBarHeight);

// What a bar shows: the range from 0 to max, the page (what is in view) and the position.
struct ScrollBarValues {
  int32_t max;
  int32_t page;
  int32_t position;
  bool operator==(const ScrollBarValues& other) const {
    return max == other.max && page == other.page && position == other.position;
  }
  bool operator!=(const ScrollBarValues& other) const { return !(*this == other); }
};

// As an edit box sets its own bars: vertically in lines (all lines, the whole lines that fit, the
// first line in view), horizontally in pixels (the widest line, the formatting width, how far the
// text is scrolled to the left).
ScrollBarValues VerticalBarValues(int32_t lineCount, int32_t rowsInView, int32_t firstVisibleLine);
ScrollBarValues HorizontalBarValues(int32_t widestLine, int32_t formatWidth, int32_t offset);

// The characters to scroll by (EM_LINESCROLL counts horizontal steps in average character
// widths) for a thumb dragged from pixel offset `from` to `to`: the nearest whole number, but
// never past `end`, the offset that puts the end of the widest line at the right edge (the
// bar's last position), where a whole step would overshoot it.
int32_t CharactersToScroll(int32_t from, int32_t to, int32_t averageCharacterWidth, int32_t end);
