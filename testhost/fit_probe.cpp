// A window of the test host's own, the fit probe, for the ways of attaching the module's auto-fit
// object that the output window skips.
//
// Transcript lines:
//   fit-attach WAY 0|1     fit-window size W H client CW CH screen SW SH
//   fit-child DEPTH ID LEFT TOP WIDTH HEIGHT      fit-limits MINW MINH MAXW MAXH
#include <windows.h>

#include <string>
#include <vector>

#include "testhost/options.h"
#include "testhost/output_window.h"
#include "testhost/transcript.h"

namespace {

// 400 x 300 at (100, 100), holding a bordered panel (20, 30, 200 x 100) with a label inside it
// (10, 5, 50 x 20), and a second label (250, 40, 100 x 50): a child and a grandchild whose places
// are relative to different client areas.
HWND fitProbe = nullptr;

HWND FitProbe() {
  if (fitProbe != nullptr) return fitProbe;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"QuilletFitProbe";
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClassW(&windowClass);
  fitProbe = CreateWindowExW(0, L"QuilletFitProbe", L"Fit probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
                             nullptr, nullptr, instance, nullptr);
  auto make = [instance](const wchar_t* text, DWORD style, int x, int y, int w, int h, HWND parent, int id) {
    return CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  };
  HWND panel = make(L"", WS_BORDER, 20, 30, 200, 100, fitProbe, 1);
  make(L"inner", 0, 10, 5, 50, 20, panel, 2);
  make(L"side", 0, 250, 40, 100, 50, fitProbe, 3);
  return fitProbe;
}

// WAY: how the module attaches its auto-fit object to the probe (see its test entry point).
void RunFitAttach(const OptionValues& values) {
  const int way = NumberValue("--fit-attach", values[0]);
  const int attached = TestEntry<int (*)(HWND, int)>("QuilletTest_AutoFitAttach")(FitProbe(), way);
  transcript::Emit("fit-attach " + std::to_string(way) + " " + std::to_string(attached));
}

// W,H: the probe's outer size, as the user drags it (the system applies the tracking limits).
void RunFitSize(const OptionValues& values) {
  const std::vector<std::string> parts = SplitCommas(values[0]);
  if (parts.size() != 2) UsageError("--fit-size: expected W,H");
  SetWindowPos(FitProbe(), nullptr, 0, 0, NumberValue("--fit-size", parts[0]), NumberValue("--fit-size", parts[1]),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Settle();
}

void EmitFitChildren(HWND parent, int depth) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    transcript::Emit("fit-child " + std::to_string(depth) + " " + std::to_string(GetDlgCtrlID(child)) + " " +
                     std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
                     std::to_string(rect.right - rect.left) + " " + std::to_string(rect.bottom - rect.top));
    EmitFitChildren(child, depth + 1);
  }
}

// The probe's size, every window inside it relative to its own parent's client area, and the
// tracking limits the probe's procedure answers (-1 where it leaves them alone).
void RunFitRead(const OptionValues&) {
  HWND probe = FitProbe();
  RECT outer, client;
  GetWindowRect(probe, &outer);
  GetClientRect(probe, &client);
  transcript::Emit("fit-window size " + std::to_string(outer.right - outer.left) + " " +
                   std::to_string(outer.bottom - outer.top) + " client " + std::to_string(client.right) + " " +
                   std::to_string(client.bottom) + " screen " + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + " " +
                   std::to_string(GetSystemMetrics(SM_CYSCREEN)));
  EmitFitChildren(probe, 1);
  MINMAXINFO limits;
  limits.ptMinTrackSize = {-1, -1};
  limits.ptMaxTrackSize = {-1, -1};
  SendMessageW(probe, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  transcript::Emit("fit-limits " + std::to_string(limits.ptMinTrackSize.x) + " " + std::to_string(limits.ptMinTrackSize.y) +
                   " " + std::to_string(limits.ptMaxTrackSize.x) + " " + std::to_string(limits.ptMaxTrackSize.y));
}

const Option kFitProbeOptions[] = {
    {"--fit-attach", 1, true, RunFitAttach,
     "WAY  attaches the auto-fit object to the test host's own probe window in that way"},
    {"--fit-size", 1, true, RunFitSize, "W,H  the probe window's outer size, as the user drags it"},
    {"--fit-read", 0, true, RunFitRead,
     "prints the probe window, every window inside it and its tracking limits"},
};
const bool registered = RegisterOptions(kFitProbeOptions);

}  // namespace
