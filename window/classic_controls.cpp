#include "window/classic_controls.h"

namespace {

// SetWindowTheme of uxtheme.dll. A name that matches no section of any visual style, for the
// application and for the class, draws the window without them: " " matches none, and unlike an
// empty name Wine takes it.
using SetWindowThemeFunction = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);

SetWindowThemeFunction LoadedSetWindowTheme() {
  // Only the copy the process already has: visual styles are drawn by this library, so where it is
  // not loaded (Windows XP with the classic look, for one) there is nothing to turn off. Found
  // by name, not imported: the module still loads where the library is missing.
  HMODULE uxtheme = GetModuleHandleW(L"uxtheme.dll");
  if (uxtheme == nullptr) return nullptr;
  return reinterpret_cast<SetWindowThemeFunction>(
      reinterpret_cast<void*>(GetProcAddress(uxtheme, "SetWindowTheme")));
}

}  // namespace

void DrawClassic(HWND control) {
  const SetWindowThemeFunction setWindowTheme = LoadedSetWindowTheme();
  if (setWindowTheme != nullptr) setWindowTheme(control, L" ", L" ");
}
