// Transcript lines that the test host writes for the module's fixed texts, shared by the tests.
#pragma once

#include <string>

#include "harness.h"

inline const std::string kStarted = Lines({"plugindata 110 \"Skrivla-个人版\"", "init 0"});
inline const std::string kDisasmMenu =
    "\"1 &E Skrivla-个人版{1 &A 单步中断法自动注释开启|2 &B 单步中断法自动注释关闭|3 &C 函数体内自动注释"
    "|4 &D 函数体内精确注释}\"";
inline const std::string kDumpMenu =
    "\"2 &E Skrivla-个人版{1 &A 取出HEX明码文本|2 &B 取出HEX十六进制文本|3 &C 取出HEX窗口选中的地址}\"";
// Ends in "-> " so that each test appends the answer it scripts, "yes" for the walk into the host
// or "no" for the output window.
inline const std::string kQuestion =
    "msgbox \"温馨提示您\" \"是否把注释输出在OD窗口中-点是：输出在OD窗口内,点否：额外载入一个外部窗口,"
    "把内容输出在窗口中，并且这个窗口不能被关闭,可以最小化\" yesno information owner=none modal=task -> ";
// Done box of the "Yes" route; kDoneWindow below closes a walk into the window instead.
inline const std::string kDoneHost = "msgbox \"信息：\" \"检索到retn指令,自动终止\" ok none owner=none modal=task -> ok";
inline const std::string kDoneWindow =
    "msgbox \"信息：\" \"检索到retn指令,自动终止，请看外部窗口\" ok none owner=none modal=task -> ok";
// Shown on the first "No" while the window is absent; that action walks nothing.
inline const std::string kWindowMissing =
    "msgbox \"信息：\" \"找不到外部输出窗口,正在重新载入,载入窗口成功之后请重新开启这个功能,把鼠标光标放在OD中,"
    "外部窗口可以被遮挡或者放在边缘，就是不能放在OD的上面\" ok none owner=none modal=task -> ok";
// Comment the classic walk writes at the return it stops on.
inline const std::string kClosing = "rent 程序结束如果函数带有返回值 请看寄存器eax的值";
