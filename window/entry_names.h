// The names the user is told when an entry of the window part is given up (platform/guard.h), code
// page 936.
#pragma once

inline constexpr const char* kOutputWindowEntry = "\xCA\xE4\xB3\xF6\xB4\xB0\xBF\xDA";  // 输出窗口
// 窗口自动调整大小
inline constexpr const char* kAutoFitEntry = "\xB4\xB0\xBF\xDA\xD7\xD4\xB6\xAF\xB5\xF7\xD5\xFB\xB4\xF3\xD0\xA1";
inline constexpr const char* kTestEntry = "\xB2\xE2\xCA\xD4\xC8\xEB\xBF\xDA";  // 测试入口
