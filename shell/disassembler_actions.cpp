// The main Plugins menu and the CPU disassembler pane's menu: the live commentary on and off, and
// the function-body walk into the host or into the output window, with the classic or the precise
// engine.
#include "host/records.h"
#include "precise/library.h"
#include "shell/actions.h"
#include "shell/function_walk.h"
#include "shell/host.h"
#include "shell/keys.h"
#include "shell/live_mode.h"
#include "shell/message_box.h"
#include "shell/module.h"
#include "window/output_window.h"

namespace {

// 请先在OD中打开一个程序
const char* const kNoProgramText =
    "\xC7\xEB\xCF\xC8\xD4\xDAOD\xD6\xD0\xB4\xF2\xBF\xAA\xD2\xBB\xB8\xF6\xB3\xCC\xD0\xF2";

// 是否把注释输出在OD窗口中-点是：输出在OD窗口内,点否：额外载入一个外部窗口,把内容输出在窗口中，并且这个窗口不能被关闭,可以最小化
const char* const kQuestionText =
    "\xCA\xC7\xB7\xF1\xB0\xD1\xD7\xA2\xCA\xCD\xCA\xE4\xB3\xF6\xD4\xDAOD\xB4\xB0\xBF\xDA\xD6\xD0-\xB5\xE3\xCA\xC7\xA3"
    "\xBA\xCA\xE4\xB3\xF6\xD4\xDAOD\xB4\xB0\xBF\xDA\xC4\xDA,\xB5\xE3\xB7\xF1\xA3\xBA\xB6\xEE\xCD\xE2\xD4\xD8\xC8\xEB"
    "\xD2\xBB\xB8\xF6\xCD\xE2\xB2\xBF\xB4\xB0\xBF\xDA,\xB0\xD1\xC4\xDA\xC8\xDD\xCA\xE4\xB3\xF6\xD4\xDA\xB4\xB0\xBF\xDA"
    "\xD6\xD0\xA3\xAC\xB2\xA2\xC7\xD2\xD5\xE2\xB8\xF6\xB4\xB0\xBF\xDA\xB2\xBB\xC4\xDC\xB1\xBB\xB9\xD8\xB1\xD5,\xBF\xC9"
    "\xD2\xD4\xD7\xEE\xD0\xA1\xBB\xAF";
const char* const kQuestionTitle = "\xCE\xC2\xDC\xB0\xCC\xE1\xCA\xBE\xC4\xFA";  // 温馨提示您

// 检索到retn指令,自动终止
const char* const kDoneHostText = "\xBC\xEC\xCB\xF7\xB5\xBDretn\xD6\xB8\xC1\xEE,\xD7\xD4\xB6\xAF\xD6\xD5\xD6\xB9";

// 检索到retn指令,自动终止，请看外部窗口
const char* const kDoneWindowText =
    "\xBC\xEC\xCB\xF7\xB5\xBDretn\xD6\xB8\xC1\xEE,\xD7\xD4\xB6\xAF\xD6\xD5\xD6\xB9\xA3\xAC\xC7\xEB\xBF\xB4\xCD\xE2\xB2"
    "\xBF\xB4\xB0\xBF\xDA";

// 找不到外部输出窗口,正在重新载入,载入窗口成功之后请重新开启这个功能,把鼠标光标放在OD中,外部窗口可以被遮挡或者放在边缘，就是不能放在OD的上面
const char* const kWindowMissingText =
    "\xD5\xD2\xB2\xBB\xB5\xBD\xCD\xE2\xB2\xBF\xCA\xE4\xB3\xF6\xB4\xB0\xBF\xDA,\xD5\xFD\xD4\xDA\xD6\xD8\xD0\xC2\xD4\xD8"
    "\xC8\xEB,\xD4\xD8\xC8\xEB\xB4\xB0\xBF\xDA\xB3\xC9\xB9\xA6\xD6\xAE\xBA\xF3\xC7\xEB\xD6\xD8\xD0\xC2\xBF\xAA\xC6\xF4"
    "\xD5\xE2\xB8\xF6\xB9\xA6\xC4\xDC,\xB0\xD1\xCA\xF3\xB1\xEA\xB9\xE2\xB1\xEA\xB7\xC5\xD4\xDAOD\xD6\xD0,\xCD\xE2\xB2"
    "\xBF\xB4\xB0\xBF\xDA\xBF\xC9\xD2\xD4\xB1\xBB\xD5\xDA\xB5\xB2\xBB\xF2\xD5\xDF\xB7\xC5\xD4\xDA\xB1\xDF\xD4\xB5\xA3"
    "\xAC\xBE\xCD\xCA\xC7\xB2\xBB\xC4\xDC\xB7\xC5\xD4\xDAOD\xB5\xC4\xC9\xCF\xC3\xE6";

// Message box styles and answers.
constexpr unsigned kStylePlainOk = 0x00;
constexpr unsigned kStyleExclamationOk = 0x30;
constexpr unsigned kStyleInformationYesNo = 0x44;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

constexpr int kActionSingleStepOn = 1;
constexpr int kActionSingleStepOff = 2;
constexpr int kActionFunctionWalk = 3;
constexpr int kActionPreciseWalk = 4;

// The two items share the question, the routes and the boxes; only the engine differs.
struct WalkRoutes {
  void (*intoHost)();
  void (*intoWindow)();
};
const WalkRoutes kClassicWalk = {AnnotateFunctionInHost, AnnotateFunctionInWindow};
const WalkRoutes kPreciseWalk = {AnnotateFunctionPreciselyInHost, AnnotateFunctionPreciselyInWindow};

void WalkIntoHost(const WalkRoutes& walk) {
  walk.intoHost();
  ShowMessageBox(kDoneHostText, kStylePlainOk);
  // Select everything in the host's focused pane, only once the done box is closed.
  PressKeyChord(kKeyA, kKeyControl);
}

void WalkIntoWindow(const WalkRoutes& walk) {
  if (!OutputWindowExists()) {
    // This time only the window comes up; the user chooses the action again.
    ShowMessageBox(kWindowMissingText, kStylePlainOk);
    OpenOutputWindow();
    SetOutputText(Text());
    return;
  }
  SetOutputText(Text());
  walk.intoWindow();
  ShowMessageBox(kDoneWindowText, kStylePlainOk);
}

void FunctionWalk(const WalkRoutes& walk) {
  const int answer = ShowMessageBox(kQuestionText, kStyleInformationYesNo, kQuestionTitle);
  if (answer == kAnswerYes) WalkIntoHost(walk);
  else if (answer == kAnswerNo) WalkIntoWindow(walk);
}

void PreciseWalk() {
  // Without a library it can use the item only says why; the host and the classic items go on as
  // before.
  if (Module().preciseLoad != precise::PreciseLoad::kLoaded) {
    ShowMessageBox(precise::PreciseLoadMessage(Module().preciseLoad), kStyleExclamationOk);
    return;
  }
  FunctionWalk(kPreciseWalk);
}

}  // namespace

void OnDisassemblerAction(int action) {
  // Whatever the item, nothing works without a program in the host.
  if (host::Getstatus() == host::STAT_NONE) {
    host::Error(kNoProgramText);
    return;
  }
  switch (action) {
    case kActionSingleStepOn:
      TurnLiveModeOn();
      break;
    case kActionSingleStepOff:
      TurnLiveModeOff();
      break;
    case kActionFunctionWalk:
      FunctionWalk(kClassicWalk);
      break;
    case kActionPreciseWalk:
      PreciseWalk();
      break;
    default:
      break;
  }
}
