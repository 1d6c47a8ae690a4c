#include "shell/module.h"

#include "dump/hex_export.h"
#include "shell/live_mode.h"
#include "window/window_lifetime.h"

// The C++ runtime linked into the module keeps an emergency buffer for exceptions, allocated when
// the module loads and otherwise never given back; the runtime offers this call to release it.
namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace {

ModuleState* state = nullptr;
bool cleanUpArranged = false;

}  // namespace

ModuleState& Module() { return *state; }

void StartModule() {
  if (state != nullptr) return;  // once per load, however often the host asks for the name
  // 1. The module-wide objects, empty: the six libraries, then the window's auto-fit object
  //    (created here, before the libraries are loaded).
  state = new ModuleState();
  StartWindowPart();
  // 2. From here on an unload releases what exists.
  cleanUpArranged = true;
  // 3. Fill the libraries; a missing one ends the process here.
  LoadFeatureLibraries(state->libraries);
  // 4. The precise library beside them; its item says so when it cannot be used.
  state->preciseLoad = precise::LoadPreciseLibrary(LibraryFolderBesideExecutable(), state->preciseLibrary);
}

void CleanUpModule() {
  if (!cleanUpArranged) return;
  cleanUpArranged = false;
  // The window's objects go first (the output window, then the auto-fit object, which puts back
  // the window procedure it replaced), then the export's block and the libraries.
  CleanUpWindowPart();
  EndLiveModeAtUnload();
  ReleaseHexExportBlock();
  delete state;
  state = nullptr;
  // Last: the module leaves nothing behind in the host's heap.
  __gnu_cxx::__freeres();
}
