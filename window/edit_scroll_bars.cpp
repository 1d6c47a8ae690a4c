#include "window/edit_scroll_bars.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "platform/guard.h"
#include "window/classic_controls.h"
#include "window/entry_names.h"
#include "window/scroll_bar_geometry.h"

namespace {

constexpr ScrollBarValues kNeverShown = {INT32_MIN, INT32_MIN, INT32_MIN};

struct EditScrollBars {
  HWND edit = nullptr;
  HWND vertical = nullptr;
  HWND horizontal = nullptr;
  HWND corner = nullptr;
  WNDPROC editProc = nullptr;
  int32_t lineHeight = 1;
  int32_t characterWidth = 1;
  // The widest line in pixels. Like the box's own figure it only grows while the text is edited
  // and starts afresh with a new text or font.
  int32_t widest = 0;
  ScrollBarValues shownVertical = kNeverShown;
  ScrollBarValues shownHorizontal = kNeverShown;
  // While the user drags a thumb, the bar shows the thumb where the mouse has it.
  bool trackingVertical = false;
  bool trackingHorizontal = false;
  bool ownInsertion = false;
};

EditScrollBars bars;

LRESULT CallEdit(UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(bars.editProc, bars.edit, message, wParam, lParam);
}

// What the box has in view: its formatting rectangle, the first line in view, the whole lines
// that fit, how far the text is scrolled to the left.
struct View {
  RECT format;
  int32_t firstLine;
  int32_t rows;
  int32_t offset;
};

int32_t PositionX(LRESULT position) { return static_cast<short>(LOWORD(position)); }

View ReadView() {
  View view = {};
  CallEdit(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&view.format));
  view.firstLine = static_cast<int32_t>(CallEdit(EM_GETFIRSTVISIBLELINE, 0, 0));
  view.rows = (view.format.bottom - view.format.top) / bars.lineHeight;
  // The start of the first line in view lies `offset` pixels left of the formatting rectangle.
  // (There is no position for the end of the text, so an empty box reads as not scrolled.)
  const LRESULT lineStart = CallEdit(EM_LINEINDEX, static_cast<WPARAM>(view.firstLine), 0);
  const LRESULT position = lineStart < 0 ? -1 : CallEdit(EM_POSFROMCHAR, static_cast<WPARAM>(lineStart), 0);
  view.offset = position == -1 ? 0 : view.format.left - PositionX(position);
  return view;
}

void ReadFontMetrics() {
  HDC dc = GetDC(bars.edit);
  const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(CallEdit(WM_GETFONT, 0, 0));
  const HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(bars.edit, dc);
  bars.lineHeight = std::max<int32_t>(metrics.tmHeight, 1);
  bars.characterWidth = std::max<int32_t>(metrics.tmAveCharWidth, 1);
}

void Place(HWND window, const FitRect& place) {
  MoveWindow(window, place.left, place.top, place.width, place.height, TRUE);
}

// The bars along the right and bottom edges of the box's client area, and its text in the rest,
// with the margins the box keeps inside it as it would inside its own bars.
void PlaceBars() {
  RECT client = {};
  GetClientRect(bars.edit, &client);
  const ScrollBarPlaces places =
      PlaceScrollBars(client.right, client.bottom, GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
  Place(bars.vertical, places.vertical);
  Place(bars.horizontal, places.horizontal);
  Place(bars.corner, places.corner);
  RECT text = {places.text.left, places.text.top, places.text.left + places.text.width,
               places.text.top + places.text.height};
  CallEdit(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&text));
}

// Widens `bars.widest` to the lines of `text`, which starts at character `start` of the box, on
// line `firstLine`. A line in view, and the line the text starts in, are measured by the box
// itself, which has laid them out anyway to show them; a line out of view is measured with the
// box's font, as the box keeps no layout for it.
void MeasureLines(const std::u16string& text, DWORD start, int32_t firstLine) {
  const View view = ReadView();
  HDC dc = nullptr;
  HGDIOBJ oldFont = nullptr;
  size_t lineStart = 0;
  for (int32_t line = firstLine;; ++line) {
    size_t lineEnd = text.find(u'\n', lineStart);
    const bool last = lineEnd == std::u16string::npos;
    if (last) lineEnd = text.size();
    size_t visibleEnd = lineEnd;
    if (!last && visibleEnd > lineStart && text[visibleEnd - 1] == u'\r') --visibleEnd;
    if (visibleEnd > lineStart || line == firstLine) {
      int32_t width = -1;
      const bool inView = line >= view.firstLine && line <= view.firstLine + view.rows;
      if (inView || line == firstLine) {
        const LRESULT position = CallEdit(EM_POSFROMCHAR, start + visibleEnd, 0);
        if (position != -1) width = PositionX(position) - view.format.left + view.offset;
      }
      if (width < 0 && visibleEnd > lineStart) {
        if (dc == nullptr) {
          dc = GetDC(bars.edit);
          const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(CallEdit(WM_GETFONT, 0, 0));
          if (font != nullptr) oldFont = SelectObject(dc, font);
        }
        SIZE size = {};
        GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.data() + lineStart),
                              static_cast<int>(visibleEnd - lineStart), &size);
        width = size.cx;
      }
      bars.widest = std::max(bars.widest, width);
    }
    if (last) break;
    lineStart = lineEnd + 1;
  }
  if (dc != nullptr) {
    if (oldFont != nullptr) SelectObject(dc, oldFont);
    ReleaseDC(bars.edit, dc);
  }
}

std::u16string WholeText() {
  const int length = static_cast<int>(CallEdit(WM_GETTEXTLENGTH, 0, 0));
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const int copied = static_cast<int>(
      CallEdit(WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data())));
  text.resize(static_cast<size_t>(std::max(copied, 0)));
  return text;
}

void MeasureAll() {
  bars.widest = 0;
  MeasureLines(WholeText(), 0, 0);
}

// After the user's edit: the lines from where the selection began to where the caret is now.
void MeasureEdited(int32_t lineBefore) {
  const int32_t lineAfter = static_cast<int32_t>(CallEdit(EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0));
  const int32_t first = std::min(lineBefore, lineAfter);
  const int32_t last = std::max(lineBefore, lineAfter);
  const LRESULT from = CallEdit(EM_LINEINDEX, static_cast<WPARAM>(first), 0);
  const LRESULT lastStart = CallEdit(EM_LINEINDEX, static_cast<WPARAM>(last), 0);
  if (from < 0 || lastStart < from) return;
  const LRESULT to = lastStart + CallEdit(EM_LINELENGTH, static_cast<WPARAM>(lastStart), 0);
  const std::u16string text = WholeText();
  if (static_cast<size_t>(to) > text.size()) return;
  MeasureLines(text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)), static_cast<DWORD>(from), first);
}

void Show(HWND bar, const ScrollBarValues& values, ScrollBarValues& shown, bool tracking) {
  if (tracking || values == shown) return;
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  // As the box sets its own bars: a bar with nothing to scroll stays, disabled.
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  info.nMax = values.max;
  info.nPage = static_cast<UINT>(std::max(values.page, 0));
  info.nPos = values.position;
  SendMessageW(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
  shown = values;
}

void ShowValues() {
  const View view = ReadView();
  const int32_t lines = static_cast<int32_t>(CallEdit(EM_GETLINECOUNT, 0, 0));
  Show(bars.vertical, VerticalBarValues(lines, view.rows, view.firstLine), bars.shownVertical, bars.trackingVertical);
  Show(bars.horizontal, HorizontalBarValues(bars.widest, view.format.right - view.format.left, view.offset),
       bars.shownHorizontal, bars.trackingHorizontal);
}

int32_t TrackPosition(HWND bar) {
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_TRACKPOS;
  SendMessageW(bar, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info.nTrackPos;
}

// A bar's request. A dragged thumb moves the text to the line or pixel it points at (the box
// would read the position as a share of 100 without bars of its own); arrows and the track go to
// the box as its own bars' requests would.
void OnBar(bool vertical, WORD request, WPARAM wParam) {
  bool& tracking = vertical ? bars.trackingVertical : bars.trackingHorizontal;
  if (request == SB_THUMBTRACK) {
    tracking = true;
    const View view = ReadView();
    const int32_t target = TrackPosition(vertical ? bars.vertical : bars.horizontal);
    if (vertical) {
      CallEdit(EM_LINESCROLL, 0, target - view.firstLine);
    } else {
      const int32_t end = std::max(bars.shownHorizontal.max + 1 - bars.shownHorizontal.page, 0);
      CallEdit(EM_LINESCROLL, static_cast<WPARAM>(CharactersToScroll(view.offset, target, bars.characterWidth, end)), 0);
    }
  } else if (request == SB_THUMBPOSITION || request == SB_ENDSCROLL) {
    tracking = false;  // the last drag step has put the text in place
  } else {
    CallEdit(vertical ? WM_VSCROLL : WM_HSCROLL, wParam, 0);
  }
  ShowValues();
}

// What a message to the box may change, and so what is done after it.
enum class After { kNothing, kView, kEdit, kText, kSize, kFont };

struct MessageEffect {
  UINT message;
  After after;
};

const MessageEffect kEffects[] = {
    {WM_KEYDOWN, After::kEdit},        {WM_CHAR, After::kEdit},          {WM_IME_CHAR, After::kEdit},
    {WM_IME_COMPOSITION, After::kEdit}, {WM_PASTE, After::kEdit},        {WM_CUT, After::kEdit},
    {WM_CLEAR, After::kEdit},          {WM_UNDO, After::kEdit},          {EM_UNDO, After::kEdit},
    {EM_REPLACESEL, After::kEdit},     {WM_SETTEXT, After::kText},       {WM_SIZE, After::kSize},
    {WM_SETFONT, After::kFont},        {WM_MOUSEWHEEL, After::kView},
    {WM_LBUTTONDOWN, After::kView},    {WM_LBUTTONUP, After::kView},     {WM_MOUSEMOVE, After::kView},
    {WM_TIMER, After::kView},          {WM_VSCROLL, After::kView},       {WM_HSCROLL, After::kView},
    {EM_SETSEL, After::kView},         {EM_SCROLLCARET, After::kView},   {EM_LINESCROLL, After::kView},
    {EM_SCROLL, After::kView},
};

After EffectOf(UINT message) {
  for (const MessageEffect& e : kEffects) {
    if (e.message == message) return e.after;
  }
  return After::kNothing;
}

LRESULT HandleEditMessage(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  if (edit != bars.edit || bars.editProc == nullptr) return DefWindowProcW(edit, message, wParam, lParam);
  switch (message) {
    case WM_VSCROLL:
    case WM_HSCROLL: {
      const HWND from = reinterpret_cast<HWND>(lParam);
      if (from != nullptr && (from == bars.vertical || from == bars.horizontal)) {
        OnBar(from == bars.vertical, LOWORD(wParam), wParam);
        return 0;
      }
      break;
    }
    case WM_NCDESTROY: {
      const WNDPROC proc = bars.editProc;
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
      bars = EditScrollBars();
      return CallWindowProcW(proc, edit, message, wParam, lParam);
    }
    default:
      break;
  }
  const After after = EffectOf(message);
  // The mouse moves the view only while it selects text, with the button down.
  const bool idleMouse = message == WM_MOUSEMOVE && (wParam & MK_LBUTTON) == 0;
  if (after == After::kNothing || bars.ownInsertion || idleMouse) return CallEdit(message, wParam, lParam);
  const int32_t lineBefore =
      after == After::kEdit ? static_cast<int32_t>(CallEdit(EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0)) : 0;
  const LRESULT result = CallEdit(message, wParam, lParam);
  switch (after) {
    case After::kEdit: MeasureEdited(lineBefore); break;
    case After::kText: MeasureAll(); break;
    case After::kSize: PlaceBars(); break;
    case After::kFont:
      ReadFontMetrics();
      PlaceBars();
      MeasureAll();
      break;
    default: break;
  }
  ShowValues();
  return result;
}

LRESULT CALLBACK EditScrollBarsProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  return platform::Guarded(kOutputWindowEntry, LRESULT{0}, [&] { return HandleEditMessage(edit, message, wParam, lParam); });
}

HWND CreateBar(HWND edit, HINSTANCE instance, const wchar_t* className, DWORD style) {
  HWND bar = CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, edit, nullptr, instance, nullptr);
  DrawClassic(bar);
  return bar;
}

}  // namespace

void AttachEditScrollBars(HWND edit, HINSTANCE instance) {
  if (bars.edit != nullptr) return;
  bars = EditScrollBars();
  bars.edit = edit;
  bars.vertical = CreateBar(edit, instance, L"SCROLLBAR", SBS_VERT);
  bars.horizontal = CreateBar(edit, instance, L"SCROLLBAR", SBS_HORZ);
  // The square between the bars: a static control without text, which the system paints in the
  // colour of button faces, as it paints that square between a window's own bars.
  bars.corner = CreateBar(edit, instance, L"STATIC", SS_LEFT);
  bars.editProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditScrollBarsProc)));
  ReadFontMetrics();
  PlaceBars();
  MeasureAll();
  ShowValues();
}

void BeginOwnInsertion() { bars.ownInsertion = true; }

void EndOwnInsertion(HWND edit, DWORD start, const std::u16string& text) {
  bars.ownInsertion = false;
  if (edit != bars.edit || bars.editProc == nullptr) return;
  MeasureLines(text, start, static_cast<int32_t>(CallEdit(EM_LINEFROMCHAR, start, 0)));
  ShowValues();
}
