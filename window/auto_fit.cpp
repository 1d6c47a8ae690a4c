/*
 * Keeps one module-wide WindowAutoFit that scales a window's contents when the window is resized.
 * CreateWindowAutoFit must run before AutoFitAttach, which otherwise returns false. AutoFitAttach
 * takes the current client size and, when limitsOn is set, the tracking limits. It then walks
 * every descendant window, storing each one's place relative to its parent's estimated client
 * origin, and subclasses the window with AutoFitProc. AutoFitProc rescales the records on WM_SIZE,
 * writes the limits on WM_GETMINMAXINFO, and passes every message on to the replaced procedure.
 * DestroyWindowAutoFit detaches before it deletes the object.
 */
#include "window/auto_fit.h"

#include "platform/guard.h"
#include "window/entry_names.h"

namespace {

WindowAutoFit* moduleAutoFit = nullptr;

ScreenRect ToScreenRect(const RECT& r) { return ScreenRect{r.left, r.top, r.right, r.bottom}; }

// Where the client area of `window` starts on the screen, estimated from its outer rectangle and
// client size. A rectangle that cannot be read counts as empty.
ClientOrigin ClientOriginOf(HWND window) {
  RECT client = {0, 0, 0, 0};
  RECT outer = {0, 0, 0, 0};
  GetClientRect(window, &client);
  GetWindowRect(window, &outer);
  return EstimateClientOrigin(ToScreenRect(outer), client.right, client.bottom);
}

// Records every window inside `parent` (children and, through them, grandchildren), each relative
// to the client area of its own parent, which starts at `origin`.
void RecordChildren(HWND parent, const ClientOrigin& origin, std::vector<AutoFitRecord>& records) {
  for (HWND child = FindWindowExW(parent, nullptr, nullptr, nullptr); child != nullptr;
       child = FindWindowExW(parent, child, nullptr, nullptr)) {
    RECT rect;
    // A child whose rectangle cannot be read is left out, but its own children are still walked
    // and recorded.
    if (GetWindowRect(child, &rect)) records.push_back(AutoFitRecord{child, RecordRelativeTo(ToScreenRect(rect), origin)});
    // Each level gets its own estimated origin, because MoveWindow places a child relative to its
    // parent's client area. The parent is pushed before its children, so a relayout moves it
    // first.
    RecordChildren(child, ClientOriginOf(child), records);
  }
}

void Relayout(const WindowAutoFit& fit, int32_t clientWidth, int32_t clientHeight) {
  // Each record is scaled by current over recorded size: a recorded width of 400 now at 600 gives
  // 1.5, so a record with left 8 and width 128 becomes left 12 and width 192. A recorded size of
  // zero gives an infinite or NaN ratio, which TruncateTowardZero turns into INT32_MAX or 0.
  const float widthRatio = SizeRatio(clientWidth, fit.clientWidth);
  const float heightRatio = SizeRatio(clientHeight, fit.clientHeight);
  if (fit.sizeCallback != nullptr && fit.sizeCallback(widthRatio, heightRatio) != 0) return;
  for (const AutoFitRecord& record : fit.records) {
    const FitRect place = ScaleFitRect(record.place, widthRatio, heightRatio);
    MoveWindow(record.window, place.left, place.top, place.width, place.height, TRUE);
  }
}

void ApplyTrackingLimits(const WindowAutoFit& fit, MINMAXINFO* info) {
  // With limits off the structure is left as the system filled it.
  if (!fit.limitsOn || info == nullptr) return;
  info->ptMinTrackSize.x = fit.minWidth;
  info->ptMinTrackSize.y = fit.minHeight;
  info->ptMaxTrackSize.x = fit.maxWidth;
  info->ptMaxTrackSize.y = fit.maxHeight;
}

}  // namespace

void CreateWindowAutoFit() {
  if (moduleAutoFit == nullptr) moduleAutoFit = new WindowAutoFit();
}

void DestroyWindowAutoFit() {
  if (moduleAutoFit == nullptr) return;
  AutoFitDetach();
  // Once moduleAutoFit is null, a window that is still subclassed falls back to DefWindowProcW in
  // AutoFitProc.
  delete moduleAutoFit;
  moduleAutoFit = nullptr;
}

bool AutoFitAttach(HWND window, AutoFitSizeCallback sizeCallback, bool limitsOn, std::optional<int32_t> minWidth,
                   std::optional<int32_t> minHeight, std::optional<int32_t> maxWidth,
                   std::optional<int32_t> maxHeight) {
  if (moduleAutoFit == nullptr) return false;
  WindowAutoFit& fit = *moduleAutoFit;
  fit.sizeCallback = sizeCallback;
  fit.window = window;
  // Each attach starts afresh, so a second attach replaces the records of the first.
  fit.records.clear();

  RECT client = {0, 0, 0, 0};
  GetClientRect(window, &client);
  fit.clientWidth = client.right;
  fit.clientHeight = client.bottom;

  RECT outer = {0, 0, 0, 0};
  GetWindowRect(window, &outer);

  fit.limitsOn = limitsOn;
  if (limitsOn) {
    // A missing minimum is the outer size at attach, so the window cannot be dragged smaller than
    // it opened.
    fit.minWidth = minWidth.value_or(outer.right - outer.left);
    fit.minHeight = minHeight.value_or(outer.bottom - outer.top);
    fit.maxWidth = maxWidth.value_or(GetSystemMetrics(SM_CXSCREEN));
    fit.maxHeight = maxHeight.value_or(GetSystemMetrics(SM_CYSCREEN));
  }

  // This is the same origin that ClientOriginOf would estimate, built from the rectangles already
  // read.
  RecordChildren(window, EstimateClientOrigin(ToScreenRect(outer), fit.clientWidth, fit.clientHeight), fit.records);

  fit.previousProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AutoFitProc)));
  // SetWindowLongPtrW returns the old procedure, or zero when it fails, which also reports failure
  // here.
  return fit.previousProc != nullptr;
}

LRESULT CALLBACK AutoFitProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const WindowAutoFit* fit = moduleAutoFit;
  if (fit == nullptr || fit->previousProc == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  // The window's own procedure runs whatever happens to the fitting.
  platform::Guarded(kAutoFitEntry, [&] {
    if (message == WM_SIZE) {
      // WM_SIZE carries the new client width in the low word of lParam and the height in the high
      // word.
      Relayout(*fit, LOWORD(lParam), HIWORD(lParam));
    } else if (message == WM_GETMINMAXINFO) {
      ApplyTrackingLimits(*fit, reinterpret_cast<MINMAXINFO*>(lParam));
    }
  });
  return CallWindowProcW(fit->previousProc, window, message, wParam, lParam);
}

void AutoFitDetach() {
  if (moduleAutoFit == nullptr) return;
  const WindowAutoFit& fit = *moduleAutoFit;
  if (fit.window == nullptr || fit.previousProc == nullptr) return;
  // A window closed since the attach has no procedure left to put back.
  if (!IsWindow(fit.window)) return;
  SetWindowLongPtrW(fit.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(fit.previousProc));
}
