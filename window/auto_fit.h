// The window auto-fit object: attached to a window, it records the window's client size and the
// place of every window inside it, and from then on moves and resizes those windows in
// proportion whenever the client area changes size. It does so by subclassing the window and
// passing every message on to the procedure it replaced.
//
// The module keeps exactly one such object: the start routine creates it empty, the output
// window attaches it at each creation, the clean-up at unload destroys it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "window/fit_geometry.h"

// Asked before each relayout with the ratios of the current client size to the recorded one.
// Nonzero means the callback has dealt with the size change and the relayout is skipped.
using AutoFitSizeCallback = int32_t (*)(float widthRatio, float heightRatio);

// One window inside the attached window, as found at attach, relative to its parent's client area.
struct AutoFitRecord {
  HWND window;
  FitRect place;
};

struct WindowAutoFit {
  HWND window = nullptr;
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  std::vector<AutoFitRecord> records;
  WNDPROC previousProc = nullptr;
  bool limitsOn = false;
  int32_t minWidth = 0;
  int32_t minHeight = 0;
  int32_t maxWidth = 0;
  int32_t maxHeight = 0;
  AutoFitSizeCallback sizeCallback = nullptr;
};

// The module-wide object. Creating it again while it exists changes nothing; destroying it puts
// the replaced procedure back (AutoFitDetach) and releases the records.
void CreateWindowAutoFit();
void DestroyWindowAutoFit();

// Attaches the module-wide object to `window`, starting afresh: records the client size and every
// window inside it, and subclasses it. Omitted limits are on; omitted sizes default to the
// window's outer size at attach (minimum) and the screen's size (maximum). True when the
// subclass is in place; false also when the object has not been created.
bool AutoFitAttach(HWND window, AutoFitSizeCallback sizeCallback = nullptr, bool limitsOn = true,
                   std::optional<int32_t> minWidth = std::nullopt, std::optional<int32_t> minHeight = std::nullopt,
                   std::optional<int32_t> maxWidth = std::nullopt, std::optional<int32_t> maxHeight = std::nullopt);

// The procedure that AutoFitAttach installs.
LRESULT CALLBACK AutoFitProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Puts the replaced procedure back, when the attached window still exists.
void AutoFitDetach();
