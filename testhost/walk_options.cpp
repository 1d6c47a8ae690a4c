// Options for the function-body walk: a click on one of the output window's radio buttons made
// while a walk runs, as a user would make it, the text the walk left in the window, and the
// listing with the comments the host shows.
#include <windows.h>

#include <string>

#include "platform/platform.h"
#include "testhost/cpu_pane.h"
#include "testhost/host_state.h"
#include "testhost/options.h"
#include "testhost/output_window.h"
#include "testhost/transcript.h"

namespace {

// "listing ADDRESS "DUMP" "TEXT" "COMMENT"" for every line of the listing, with the comment the
// host shows there: merged comments only, pending ones are not visible yet.
void RunShowListing(const OptionValues&) {
  FlushKeys();
  const HostState& host = Host();
  for (const ListingLine& line : host.listing) {
    const auto comment = host.comments.find(line.address);
    transcript::Emit("listing " + transcript::Address(line.address) + " " + transcript::QuoteCp936(line.dump) + " " +
                     transcript::QuoteCp936(line.text) + " " +
                     transcript::QuoteCp936(comment == host.comments.end() ? std::string() : comment->second));
  }
}

// "walk-output TEXT": the output window's edit box as the walk left it, or "walk-output none".
void RunWalkOutput(const OptionValues&) {
  FlushKeys();
  HWND window = FindOutputWindow();
  HWND edit = window == nullptr ? nullptr : FindComponent(window, L"edit");
  if (edit == nullptr) {
    transcript::Emit("walk-output none");
    return;
  }
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(edit, &text[0], static_cast<int>(text.size()))));
  transcript::Emit("walk-output " + transcript::QuoteWide(text));
}

// --radio-at-down N full|brief: when the pane has taken its Nth Down key, a click on that radio
// button is queued, and after it the user's click back into the host's pane, so the walk handles
// both while it processes the messages of that key press and goes on stepping the pane.
std::wstring Cp936ToWide(const char* text) {
  const std::u16string units = platform::Cp936ToUtf16(text);
  return std::wstring(units.begin(), units.end());
}

int clickAtDown = 0;
const char* clickCaption = nullptr;
int downsSeen = 0;
HWND focusGiver = nullptr;  // a message-only window that gives the pane its focus back
constexpr UINT kGiveFocusBack = WM_APP + 7;

LRESULT CALLBACK FocusGiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kGiveFocusBack) {
    RestoreFocus();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void ClickAtDownKey() {
  if (++downsSeen != clickAtDown) return;
  HWND window = FindOutputWindow();
  HWND radio = window == nullptr ? nullptr : FindComponent(window, Cp936ToWide(clickCaption));
  transcript::Emit(std::string("radio-click ") + (radio ? "queued" : "no-window") + " at down " +
                   std::to_string(downsSeen));
  if (radio != nullptr) {
    PostMessageW(radio, BM_CLICK, 0, 0);
    PostMessageW(focusGiver, kGiveFocusBack, 0, 0);
  }
}

void RunRadioAtDown(const OptionValues& values) {
  clickAtDown = NumberValue("--radio-at-down", values[0]);
  if (values[1] == "full") clickCaption = kFullFormatCaption;
  else if (values[1] == "brief") clickCaption = kBriefFormatCaption;
  else UsageError("--radio-at-down: expected N full|brief");
  downsSeen = 0;
  if (focusGiver != nullptr) return;
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = FocusGiverProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"QuilletTestHostFocusGiver";
  RegisterClassW(&windowClass);
  focusGiver = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  AddDownKeyObserver(ClickAtDownKey);
}

const Option kWalkOptions[] = {
    {"--radio-at-down", 2, false, RunRadioAtDown,
     "N full|brief  a click on an output window radio button when the pane takes its Nth Down key"},
    {"--walk-output", 0, false, RunWalkOutput, "prints the text of the output window's edit box"},
    {"--show-listing", 0, false, RunShowListing,
     "prints every line of the listing with the comment the host shows (merged comments only)"},
};

const bool registered = RegisterOptions(kWalkOptions);

}  // namespace
