// The output window and its auto-fit object inside the test host: the layout as created, the font
// buttons, the clear button, the radio pair, appends, the relayout on every size change, closing
// and reopening, unloading with the window open, and screenshots of the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "harness.h"

namespace {

// ---- Reading the transcript's window and component lines -------------------------------------

// Splits a transcript line at spaces; a double-quoted part (with \" \\ \r \n escaped) belongs to
// its token and is unescaped.
std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> tokens;
  std::string token;
  bool inToken = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ') {
      if (inToken) tokens.push_back(token);
      token.clear();
      inToken = false;
    } else if (c == '"') {
      inToken = true;
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          const char next = line[++i];
          token += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
        } else {
          token += line[i];
        }
      }
    } else {
      inToken = true;
      token += c;
    }
  }
  if (inToken) tokens.push_back(token);
  return tokens;
}

// The words after the fixed fields: key=value pairs and bare flags.
struct Fields {
  std::map<std::string, std::string> values;
  std::set<std::string> flags;

  void Add(const std::string& token) {
    const size_t eq = token.find('=');
    if (eq == std::string::npos) flags.insert(token);
    else values[token.substr(0, eq)] = token.substr(eq + 1);
  }
  bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
  std::string Value(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? "(none)" : it->second;
  }
  int Int(const std::string& key) const { return std::stoi(Value(key)); }
};

struct Rect {
  int left, top, width, height;
  bool operator==(const Rect& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.width << " x " << r.height << ")";
}

struct Component {
  int id = 0;
  std::string className;
  std::string text;
  Rect place{};
  Fields fields;
};

struct WindowRead {
  bool exists = false;
  std::string title;
  Rect outer{};
  int clientWidth = 0, clientHeight = 0;
  Fields fields;
  std::vector<Component> components;

  // A button by its caption, or the edit box for "edit".
  const Component& Get(const std::string& caption) const {
    for (const Component& c : components) {
      if (caption == "edit" ? c.className == "Edit" : c.text == caption) return c;
    }
    static const Component none;
    ADD_FAILURE() << "no component " << caption;
    return none;
  }
  const Component& Edit() const { return Get("edit"); }
};

// Every --window-read of the transcript, in order.
std::vector<WindowRead> WindowReads(const std::string& transcript) {
  std::vector<WindowRead> reads;
  size_t start = 0;
  while (start < transcript.size()) {
    size_t end = transcript.find('\n', start);
    if (end == std::string::npos) end = transcript.size();
    const std::vector<std::string> t = Tokens(transcript.substr(start, end - start));
    start = end + 1;
    if (t.empty()) continue;
    if (t[0] == "window" && t.size() >= 2 && t[1] == "none") {
      reads.emplace_back();
    } else if (t[0] == "window" && t.size() >= 10) {
      WindowRead read;
      read.exists = true;
      read.title = t[1];
      read.outer = {std::stoi(t[3]), std::stoi(t[4]), std::stoi(t[6]), std::stoi(t[7])};
      read.clientWidth = std::stoi(t[9]);
      read.clientHeight = std::stoi(t[10]);
      for (size_t i = 11; i < t.size(); ++i) read.fields.Add(t[i]);
      reads.push_back(read);
    } else if (t[0] == "component" && t.size() >= 8 && !reads.empty()) {
      Component c;
      c.id = std::stoi(t[1]);
      c.className = t[2];
      c.text = t[3];
      c.place = {std::stoi(t[4]), std::stoi(t[5]), std::stoi(t[6]), std::stoi(t[7])};
      for (size_t i = 8; i < t.size(); ++i) c.fields.Add(t[i]);
      reads.back().components.push_back(c);
    }
  }
  return reads;
}

bool HasLine(const std::string& transcript, const std::string& line) {
  return ("\n" + transcript).find("\n" + line + "\n") != std::string::npos;
}

// ---- The window as the table lays it out ------------------------------------------------------

const char kTitle[] = "外部输出窗口-看不完整指令可以直接拉大-窗口组件自适应";
const char kSmaller[] = "编辑框字体加减一号";
const char kLarger[] = "编辑框字体加大一号";
const char kClear[] = "清空编辑框内容";
const char kFull[] = "输出格式-地址+汇编+注释";
const char kHalf[] = "输出格式-地址+注释";

struct Expected {
  const char* name;
  const char* caption;  // "edit" for the edit box
  Rect place;
};

// In the window's creation order, which is also its tab order.
const Expected kLayout[] = {
    {"按钮3", kSmaller, {8, 8, 128, 32}},
    {"按钮2", kLarger, {145, 8, 128, 32}},
    {"按钮1", kClear, {282, 8, 104, 32}},
    {"单选框_全输出", kFull, {8, 56, 160, 24}},
    {"单选框_半输出", kHalf, {192, 56, 136, 24}},
    {"编辑框1", "edit", {3, 88, 421, 451}},
};

// ---- The edit box's scroll bars ---------------------------------------------------------------

// Numbers separated by commas; a word among them counts as 1 for "on", else 0.
std::vector<int> Numbers(const std::string& text) {
  std::vector<int> numbers;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    numbers.push_back(part.empty() || std::isalpha(static_cast<unsigned char>(part[0])) ? (part == "on" ? 1 : 0)
                                                                                        : std::stoi(part));
    start = end + 1;
  }
  return numbers;
}

struct Bar {
  Rect place;
  int max, page, position;
  bool on;
};

Bar BarOf(const Fields& fields, const std::string& key) {
  const std::vector<int> n = Numbers(fields.Value(key));
  if (n.size() != 8) {
    ADD_FAILURE() << "no " << key << ": " << fields.Value(key);
    return Bar{};
  }
  return Bar{{n[0], n[1], n[2], n[3]}, n[4], n[5], n[6], n[7] == 1};
}

// The box's bars lie where its own bars lay, along the right and bottom edges of its client area
// at the system's thickness, with the square between their ends; its text is laid out clear of
// them; and they show what the box's own bars showed: lines (usable when there are more than
// fit, the page the whole lines in view, the position the first of them) and pixels (usable when
// the widest line is wider than the formatting rectangle, the page its width).
void ExpectBarsInStep(const Component& edit, const std::string& when) {
  SCOPED_TRACE(when);
  const Fields& f = edit.fields;
  const std::vector<int> client = Numbers(f.Value("client"));
  const std::vector<int> size = Numbers(f.Value("barsize"));
  const std::vector<int> format = Numbers(f.Value("format"));
  ASSERT_EQ(client.size(), 2u) << f.Value("client");
  ASSERT_EQ(size.size(), 2u) << f.Value("barsize");
  ASSERT_EQ(format.size(), 4u) << f.Value("format");
  const int barWidth = std::min(size[0], client[0]);
  const int barHeight = std::min(size[1], client[1]);
  const int textWidth = client[0] - barWidth;
  const int textHeight = client[1] - barHeight;
  const Bar vertical = BarOf(f, "vbar");
  const Bar horizontal = BarOf(f, "hbar");
  EXPECT_EQ(vertical.place, (Rect{textWidth, 0, barWidth, textHeight}));
  EXPECT_EQ(horizontal.place, (Rect{0, textHeight, textWidth, barHeight}));
  const std::vector<int> corner = Numbers(f.Value("corner"));
  ASSERT_EQ(corner.size(), 4u) << f.Value("corner");
  EXPECT_EQ((Rect{corner[0], corner[1], corner[2], corner[3]}), (Rect{textWidth, textHeight, barWidth, barHeight}));
  if (textWidth == 0 || textHeight == 0) return;  // minimized: nothing in view
  EXPECT_LE(format[2], textWidth);
  EXPECT_LE(format[3], textHeight);

  const int lines = f.Int("lines");
  const int rows = f.Int("rows");
  EXPECT_EQ(vertical.on, lines > rows) << f.Value("vbar");
  EXPECT_EQ(vertical.position, f.Int("firstline"));
  if (vertical.on) {
    EXPECT_EQ(vertical.max, lines - 1);
    EXPECT_EQ(vertical.page, rows);
  }
  const int formatWidth = format[2] - format[0];
  EXPECT_EQ(horizontal.on, horizontal.max + 1 > formatWidth) << f.Value("hbar");
  if (horizontal.on) {
    EXPECT_EQ(horizontal.page, formatWidth);
  }
  EXPECT_GE(horizontal.position, 0);
}

// What the auto-fit object makes of a recorded place for a client size changed from the created
// one: every product of a 32-bit float ratio truncated toward zero.
Rect Scaled(const Rect& r, const WindowRead& created, int clientWidth, int clientHeight) {
  const float wr = static_cast<float>(clientWidth) / static_cast<float>(created.clientWidth);
  const float hr = static_cast<float>(clientHeight) / static_cast<float>(created.clientHeight);
  auto t = [](float v) { return static_cast<int>(std::trunc(v)); };
  return {t(static_cast<float>(r.left) * wr), t(static_cast<float>(r.top) * hr),
          t(static_cast<float>(r.width) * wr), t(static_cast<float>(r.height) * hr)};
}

void ExpectLayout(const WindowRead& read, int clientWidth, int clientHeight, const WindowRead& created,
                  const std::string& when) {
  SCOPED_TRACE(when);
  ASSERT_TRUE(read.exists);
  EXPECT_EQ(read.clientWidth, clientWidth);
  EXPECT_EQ(read.clientHeight, clientHeight);
  for (const Expected& e : kLayout) {
    EXPECT_EQ(read.Get(e.caption).place, Scaled(e.place, created, clientWidth, clientHeight)) << e.name;
  }
  ExpectBarsInStep(read.Edit(), when);
}

// Opens the window first. The window options need no keyboard focus (clicks are the buttons'
// own messages), so these hosts run beside others.
HostRun RunWindow(std::vector<std::string> arguments, const std::string& desktop = "") {
  arguments.insert(arguments.begin(), "--window-open");
  HostSetup setup;
  setup.desktop = desktop;
  return RunTestHost(arguments, setup);
}

// The output window is opened and filled through the test module's own entry points.
class OutputWindow : public TestModuleOnly {};
class AutoFit : public TestModuleOnly {};

TEST_F(OutputWindow, IsLaidOutAsTheTableSays) {
  const HostRun run = RunWindow({"--window-read", "--window-exists", "--window-full-format"});
  const std::vector<WindowRead> reads = WindowReads(run.transcript);
  ASSERT_EQ(reads.size(), 1u) << run.transcript << run.errors;
  const WindowRead& w = reads[0];
  EXPECT_TRUE(HasLine(run.transcript, "window-exists 1"));
  EXPECT_TRUE(HasLine(run.transcript, "full-format 1"));

  // The window: title, outer size, centred on the screen, its frame, no owner, button-face colour.
  EXPECT_EQ(w.title, kTitle);
  EXPECT_EQ(w.outer.width, 441);
  EXPECT_EQ(w.outer.height, 588);
  const std::string screen = w.fields.Value("screen");
  const int screenWidth = std::stoi(screen);
  const int screenHeight = std::stoi(screen.substr(screen.find(',') + 1));
  EXPECT_EQ(w.outer.left, (screenWidth - 441) / 2);
  EXPECT_EQ(w.outer.top, (screenHeight - 588) / 2);
  for (const char* flag : {"caption", "sysmenu", "sizing", "minimizebox", "visible"}) {
    EXPECT_TRUE(w.fields.Has(flag)) << flag;
  }
  for (const char* flag : {"maximizebox", "topmost", "child", "popup", "minimized", "disabled"}) {
    EXPECT_FALSE(w.fields.Has(flag)) << flag;
  }
  EXPECT_EQ(w.fields.Value("owner"), "none");
  EXPECT_EQ(w.fields.Value("parent"), "none");
  EXPECT_EQ(w.fields.Value("background"), "btnface");

  // The six components in creation order, each where the table puts it.
  ASSERT_EQ(w.components.size(), std::size(kLayout));
  for (size_t i = 0; i < std::size(kLayout); ++i) {
    const Expected& e = kLayout[i];
    const Component& c = w.components[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(c.className, std::string(e.caption) == "edit" ? "Edit" : "Button");
    if (c.className == "Button") {
      EXPECT_EQ(c.text, e.caption);
    }
    EXPECT_EQ(c.place, e.place);
    for (const char* flag : {"visible", "tabstop"}) EXPECT_TRUE(c.fields.Has(flag)) << flag;
    EXPECT_FALSE(c.fields.Has("disabled"));
  }

  // Buttons: plain push buttons, caption centred; radio buttons: one group, caption left and
  // vertically centred, the full format selected. All in the default GUI font.
  for (const char* caption : {kSmaller, kLarger, kClear}) {
    const Component& c = w.Get(caption);
    EXPECT_TRUE(c.fields.Has("push") && c.fields.Has("center") && c.fields.Has("guifont")) << caption;
    EXPECT_FALSE(c.fields.Has("defpush")) << caption;
  }
  for (const char* caption : {kFull, kHalf}) {
    const Component& c = w.Get(caption);
    EXPECT_TRUE(c.fields.Has("autoradio") && c.fields.Has("left") && c.fields.Has("vcenter") &&
                c.fields.Has("guifont"))
        << caption;
  }
  EXPECT_TRUE(w.Get(kFull).fields.Has("group"));
  EXPECT_FALSE(w.Get(kHalf).fields.Has("group"));
  EXPECT_TRUE(w.Edit().fields.Has("group"));  // ends the radio pair's group
  EXPECT_EQ(w.Get(kFull).fields.Int("check"), 1);
  EXPECT_EQ(w.Get(kHalf).fields.Int("check"), 0);

  // The edit box: empty, multi-line, no wrap, editable, hidden selection, no length limit, green
  // on black, its 14-pixel font without a face name. Its two scroll bars are controls inside it
  // (so it has no bars of its own and leaves its children unpainted), both shown and, with
  // nothing to scroll, not usable.
  const Component& edit = w.Edit();
  EXPECT_EQ(edit.text, "");
  for (const char* flag : {"multiline", "wantreturn", "autohscroll", "autovscroll", "left", "clipchildren"}) {
    EXPECT_TRUE(edit.fields.Has(flag)) << flag;
  }
  for (const char* flag : {"readonly", "nohidesel", "guifont", "italic", "underline", "strikeout", "hscroll", "vscroll"}) {
    EXPECT_FALSE(edit.fields.Has(flag)) << flag;
  }
  ExpectBarsInStep(edit, "created");
  EXPECT_FALSE(BarOf(edit.fields, "vbar").on);
  EXPECT_FALSE(BarOf(edit.fields, "hbar").on);
  EXPECT_GE(std::stoul(edit.fields.Value("limit")), 0x7FFFFFFEul);
  EXPECT_EQ(edit.fields.Value("fg"), "00FF00");
  EXPECT_EQ(edit.fields.Value("bg"), "000000");
  EXPECT_EQ(edit.fields.Value("fill"), "000000");
  EXPECT_EQ(edit.fields.Int("font"), -14);
  EXPECT_EQ(edit.fields.Int("weight"), 400);
  EXPECT_EQ(edit.fields.Value("face"), "");
  EXPECT_EQ(edit.fields.Int("charset"), 1);  // the default character set
}

// At 96 pixels per inch the 14-pixel font reads as 11 points: one point smaller is 10 points
// (13 pixels), one point larger is 12 points (16 pixels).
TEST_F(OutputWindow, FontButtonsStepOnePoint) {
  const struct {
    const char* button;
    int height;
  } cases[] = {{kSmaller, -13}, {kLarger, -16}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    const HostRun run = RunWindow({"--window-click", c.button, "--window-read"});
    const std::vector<WindowRead> reads = WindowReads(run.transcript);
    ASSERT_EQ(reads.size(), 1u) << run.transcript << run.errors;
    ASSERT_EQ(reads[0].fields.Int("ppi"), 96);
    EXPECT_EQ(reads[0].Edit().fields.Int("font"), c.height);
    EXPECT_EQ(reads[0].Edit().fields.Int("weight"), 400);
    EXPECT_EQ(reads[0].Edit().fields.Value("face"), "");
    ExpectBarsInStep(reads[0].Edit(), "new font");
  }
}

// Down to 1 point, then between the system's default height (0) and 1 pixel; nothing fails,
// and the larger button climbs back from there.
TEST_F(OutputWindow, SmallerFontClicksReachOnePointThenAlternate) {
  const std::vector<int> expected = {-13, -12, -11, -9, -8, -7, -5, -4, -3, -1, 0, -1, 0, -1};
  std::vector<std::string> arguments;
  for (size_t i = 0; i < expected.size(); ++i) arguments.insert(arguments.end(), {"--window-click", kSmaller, "--window-read"});
  arguments.insert(arguments.end(), {"--window-click", kLarger, "--window-read"});
  const HostRun run = RunWindow(arguments);
  const std::vector<WindowRead> reads = WindowReads(run.transcript);
  ASSERT_EQ(reads.size(), expected.size() + 1) << run.transcript << run.errors;
  std::vector<int> heights;
  for (size_t i = 0; i < expected.size(); ++i) heights.push_back(reads[i].Edit().fields.Int("font"));
  EXPECT_EQ(heights, expected);
  EXPECT_EQ(reads.back().Edit().fields.Int("font"), -3);  // 1 point + 1 = 2 points, 2.67 pixels
  EXPECT_TRUE(HasLine(run.transcript, "exit 0"));
}

TEST_F(OutputWindow, ClearButtonAndSetTextEmptyTheBox) {
  const HostRun run = RunWindow({
      "--window-append", "00401000  push ebp  注释一\\r\\n", "--window-read",
      "--window-click", kClear, "--window-read",
      "--window-set-text", "第一\\r\\n第二", "--window-set-text", "替换", "--window-read",
      "--window-set-text", "", "--window-read",
  });
  const std::vector<WindowRead> reads = WindowReads(run.transcript);
  ASSERT_EQ(reads.size(), 4u) << run.transcript << run.errors;
  EXPECT_EQ(reads[0].Edit().text, "00401000  push ebp  注释一\r\n");
  EXPECT_EQ(reads[1].Edit().text, "");
  EXPECT_EQ(reads[2].Edit().text, "替换");
  EXPECT_EQ(reads[3].Edit().text, "");
}

TEST_F(OutputWindow, RadioPairSelectsOneFormat) {
  const HostRun run = RunWindow({
      "--window-full-format",
      "--window-click", kHalf, "--window-read", "--window-full-format",
      "--window-click", kFull, "--window-read", "--window-full-format",
      "--window-click", kFull, "--window-full-format",
  });
  const std::vector<WindowRead> reads = WindowReads(run.transcript);
  ASSERT_EQ(reads.size(), 2u) << run.transcript << run.errors;
  EXPECT_EQ(reads[0].Get(kFull).fields.Int("check"), 0);
  EXPECT_EQ(reads[0].Get(kHalf).fields.Int("check"), 1);
  EXPECT_EQ(reads[1].Get(kFull).fields.Int("check"), 1);
  EXPECT_EQ(reads[1].Get(kHalf).fields.Int("check"), 0);
  std::vector<std::string> answers;
  size_t at = 0;
  while ((at = run.transcript.find("full-format ", at)) != std::string::npos) {
    answers.push_back(run.transcript.substr(at + 12, 1));
    at += 12;
  }
  EXPECT_EQ(answers, (std::vector<std::string>{"1", "0", "1", "1"}));
}

// The user has selected text in the middle (and the window may not have the focus): an append
// still goes to the end, leaves the caret there, and the box's undo cannot take it back.
TEST_F(OutputWindow, AppendGoesToTheEndWhateverIsSelected) {
  const HostRun run = RunWindow({
      "--window-append", "00401000  第一行\\r\\n", "--window-append", "00401001  第二行\\r\\n",
      "--window-select", "3,12", "--window-read",
      "--window-append", "00401003  尾\\r\\n", "--window-read",
  });
  const std::vector<WindowRead> reads = WindowReads(run.transcript);
  ASSERT_EQ(reads.size(), 2u) << run.transcript << run.errors;
  EXPECT_EQ(reads[0].Edit().fields.Value("sel"), "3,12");
  const std::string expected = "00401000  第一行\r\n00401001  第二行\r\n00401003  尾\r\n";
  EXPECT_EQ(reads[1].Edit().text, expected);
  // 3 lines of 10 + 3 or 10 + 1 characters plus their line breaks, in UTF-16 units.
  const int length = (10 + 3 + 2) * 2 + (10 + 1 + 2);
  EXPECT_EQ(reads[1].Edit().fields.Value("sel"), std::to_string(length) + "," + std::to_string(length));
  EXPECT_EQ(reads[1].Edit().fields.Int("canundo"), 0);
}

// Lines that come all at once go in as one insertion, at the end whatever the user has selected,
// with the caret after them, their end in view and nothing to undo; no lines insert nothing.
TEST_F(OutputWindow, ManyLinesGoInAsOneInsertion) {
  std::vector<std::string> arguments = {"--window-append", "00401000  首\\r\\n", "--window-select", "0,4",
                                        "--edit-box-watch", "--window-append-lines"};
  for (int i = 0; i < 40; ++i) arguments.push_back("0040" + std::to_string(2000 + i) + "  注释\\r\\n");
  arguments.insert(arguments.end(), {"--edit-box-report", "--window-read", "--window-append-lines",
                                     "--edit-box-report", "--window-read"});
  const HostRun run = RunWindow(arguments);
  const std::vector<WindowRead> reads = WindowReads(run.transcript);
  ASSERT_EQ(reads.size(), 2u) << run.transcript << run.errors;
  std::vector<std::string> reports;
  for (size_t at = 0; (at = run.transcript.find("edit-box insertions=", at)) != std::string::npos; ++at) {
    reports.push_back(run.transcript.substr(at + 20, run.transcript.find(' ', at + 20) - at - 20));
  }
  EXPECT_EQ(reports, (std::vector<std::string>{"1", "0"})) << run.transcript;

  std::string expected = "00401000  首\r\n";
  for (int i = 0; i < 40; ++i) expected += "0040" + std::to_string(2000 + i) + "  注释\r\n";
  const Fields& after = reads[0].Edit().fields;
  EXPECT_EQ(reads[0].Edit().text, expected);
  const std::string end = std::to_string((8 + 2 + 1 + 2) + 40 * (8 + 2 + 2 + 2));  // in UTF-16 units
  EXPECT_EQ(after.Value("sel"), end + "," + end);
  EXPECT_EQ(after.Int("lines"), 42);
  EXPECT_EQ(after.Int("caretline"), 41);
  EXPECT_LE(after.Int("firstline"), 41);
  EXPECT_GT(after.Int("firstline") + after.Int("rows"), 41);
  EXPECT_EQ(after.Int("canundo"), 0);
  EXPECT_EQ(reads[1].Edit().text, expected);
  ExpectBarsInStep(reads[0].Edit(), "after the lines");
}

// The user may have scrolled away from the end, or selected text further up, when the next line
// comes: after the append the caret is on the box's last line and that line is in view.
TEST_F(OutputWindow, AppendBringsTheNewEndIntoView) {
  std::string lines;  // more lines than the box shows
  for (int i = 0; i < 60; ++i) lines += "0040" + std::to_string(1000 + i) + "  注释\\r\\n";
  struct Case {
    const char* name;
    std::vector<std::string> userAction;
    bool endInViewBefore;
  };
  const Case cases[] = {
      {"following the end", {}, true},
      {"scrolled to the top", {"--window-scroll-top"}, false},
      {"dragged the scroll bar's thumb to the top", {"--window-bar-drag", "vertical,0"}, false},
      {"selected the first line", {"--window-select", "0,8"}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--window-append", lines};
    arguments.insert(arguments.end(), c.userAction.begin(), c.userAction.end());
    arguments.insert(arguments.end(), {"--window-read", "--window-append", "00402000  尾\\r\\n", "--window-read"});
    const HostRun run = RunWindow(arguments);
    const std::vector<WindowRead> reads = WindowReads(run.transcript);
    ASSERT_EQ(reads.size(), 2u) << c.name << run.transcript << run.errors;
    const Fields& before = reads[0].Edit().fields;
    const Fields& after = reads[1].Edit().fields;
    const auto endInView = [](const Fields& f) {
      const int last = f.Int("lines") - 1;
      return f.Int("firstline") <= last && last < f.Int("firstline") + f.Int("rows");
    };
    ASSERT_GT(before.Int("rows"), 0) << c.name;
    ASSERT_LT(before.Int("rows"), before.Int("lines")) << c.name;
    EXPECT_EQ(endInView(before), c.endInViewBefore) << c.name << run.transcript;
    // 60 lines and the one appended, each ending in a line break, and the empty line after them.
    EXPECT_EQ(after.Int("lines"), 62) << c.name;
    EXPECT_EQ(after.Int("caretline"), 61) << c.name;
    EXPECT_TRUE(endInView(after)) << c.name << run.transcript;
    const std::string& text = reads[1].Edit().text;
    const std::string tail = "00401059  注释\r\n00402000  尾\r\n";
    ASSERT_GE(text.size(), tail.size()) << c.name;
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << c.name;
    const std::string end = std::to_string(60 * (8 + 2 + 2 + 2) + (8 + 2 + 1 + 2));  // in UTF-16 units
    EXPECT_EQ(after.Value("sel"), end + "," + end) << c.name;
    EXPECT_EQ(after.Int("canundo"), 0) << c.name;
    ExpectBarsInStep(reads[0].Edit(), std::string(c.name) + ", before");
    ExpectBarsInStep(reads[1].Edit(), std::string(c.name) + ", after");
  }
}

// What the user types moves the bars as the box's own: a line wider than the box makes the
// horizontal bar usable and, with the caret at its end, scrolls to it; more lines than fit make
// the vertical one usable.
TEST_F(OutputWindow, ScrollBarsFollowWhatTheUserTypes) {
  std::string enters;
  for (int i = 0; i < 40; ++i) enters += "\\r";
  const HostRun run = RunWindow({"--window-type", std::string(120, 'x'), "--window-read", "--window-type", enters,
                                 "--window-read"});
  const std::vector<WindowRead> reads = WindowReads(run.transcript);
  ASSERT_EQ(reads.size(), 2u) << run.transcript << run.errors;
  ExpectBarsInStep(reads[0].Edit(), "a wide line");
  ExpectBarsInStep(reads[1].Edit(), "many lines");
  EXPECT_EQ(reads[0].Edit().text, std::string(120, 'x'));
  const Bar wide = BarOf(reads[0].Edit().fields, "hbar");
  EXPECT_TRUE(wide.on);
  EXPECT_GT(wide.position, 0);
  EXPECT_FALSE(BarOf(reads[0].Edit().fields, "vbar").on);
  EXPECT_EQ(reads[1].Edit().fields.Int("lines"), 41);
  EXPECT_TRUE(BarOf(reads[1].Edit().fields, "vbar").on);
  EXPECT_EQ(BarOf(reads[1].Edit().fields, "hbar").position, 0);  // the caret back at the left
}

// The user scrolls with the bars as with the box's own: a thumb dragged to an end or the middle
// takes the text there, an arrow moves it by a line or a character's width; the bars follow what
// the box shows, also after a larger font and a larger window.
TEST_F(OutputWindow, ScrollBarsMoveTheTextAndFollowIt) {
  std::string lines;
  for (int i = 0; i < 60; ++i) lines += "0040" + std::to_string(1000 + i) + "  注释\\r\\n";
  const std::string wide = "00409999  " + std::string(150, 'x') + "  很长的一行\\r\\n";
  const HostRun run = RunWindow({
      "--window-append", lines, "--window-append", wide, "--window-read",
      "--window-bar-drag", "vertical,0", "--window-read",
      "--window-bar-click", "vertical,last", "--window-read",
      "--window-bar-drag", "vertical,50", "--window-read",
      "--window-bar-drag", "horizontal,100", "--window-read",
      "--window-bar-click", "horizontal,first", "--window-read",
      "--window-click", kLarger, "--window-read",
      "--window-client-size", "*3/2,*3/2", "--window-read",
      "--window-set-text", "", "--window-read",
  });
  const std::vector<WindowRead> reads = WindowReads(run.transcript);
  ASSERT_EQ(reads.size(), 9u) << run.transcript << run.errors;
  const char* steps[] = {"appended", "thumb to the top", "down arrow", "thumb to the middle", "thumb to the right",
                         "left arrow", "larger font", "larger window", "emptied"};
  for (size_t i = 0; i < reads.size(); ++i) ExpectBarsInStep(reads[i].Edit(), steps[i]);
  const auto first = [&](size_t i) { return reads[i].Edit().fields.Int("firstline"); };
  const auto vertical = [&](size_t i) { return BarOf(reads[i].Edit().fields, "vbar"); };
  const auto horizontal = [&](size_t i) { return BarOf(reads[i].Edit().fields, "hbar"); };

  // 62 lines, the last one in view; the wide line makes the horizontal bar usable.
  EXPECT_EQ(vertical(0).max, 61);
  EXPECT_EQ(first(0), 62 - vertical(0).page);
  EXPECT_TRUE(horizontal(0).on);
  EXPECT_EQ(horizontal(0).position, 0);
  EXPECT_EQ(first(1), 0);
  EXPECT_EQ(first(2), 1);
  const int lastFirst = vertical(0).max + 1 - vertical(0).page;
  EXPECT_NEAR(first(3), lastFirst / 2, 1);
  // Dragged to the right end: the end of the widest line at the right of the box, to within the
  // width of a character (the step in which the box scrolls sideways).
  const int rightEnd = horizontal(4).max + 1 - horizontal(4).page;
  EXPECT_LE(horizontal(4).position, rightEnd);
  EXPECT_GT(horizontal(4).position, rightEnd - reads[4].Edit().fields.Int("avgchar"));
  EXPECT_GT(horizontal(5).position, 0);
  EXPECT_LT(horizontal(5).position, horizontal(4).position);
  EXPECT_EQ(first(4), first(3));  // one bar does not move the other
  // A larger font: fewer rows, wider lines.
  EXPECT_LT(vertical(6).page, vertical(5).page);
  EXPECT_GT(horizontal(6).max, horizontal(5).max);
  EXPECT_GT(vertical(7).page, vertical(6).page);
  EXPECT_FALSE(vertical(8).on);
  EXPECT_FALSE(horizontal(8).on);
  EXPECT_TRUE(HasLine(run.transcript, "exit 0"));
}

// Closing destroys the window with what it held; opening it again starts from the layout.
TEST_F(OutputWindow, ReopensFreshAfterClose) {
  const HostRun run = RunWindow({
      "--window-append", "00401000  注释\\r\\n", "--window-click", kHalf, "--window-click", kLarger,
      "--window-client-size", "600,700",
      "--window-close", "--window-read", "--window-exists", "--window-full-format",
      "--window-append", "nowhere", "--window-set-text", "nowhere",
      "--window-open", "--window-read", "--window-exists", "--window-full-format",
  });
  const std::vector<WindowRead> reads = WindowReads(run.transcript);
  ASSERT_EQ(reads.size(), 2u) << run.transcript << run.errors;
  EXPECT_FALSE(reads[0].exists);
  EXPECT_NE(run.transcript.find("window-exists 0\nfull-format 0\n"), std::string::npos) << run.transcript;
  EXPECT_NE(run.transcript.find("window-exists 1\nfull-format 1\n"), std::string::npos) << run.transcript;
  const WindowRead& again = reads[1];
  EXPECT_EQ(again.outer.width, 441);
  EXPECT_EQ(again.outer.height, 588);
  ExpectLayout(again, again.clientWidth, again.clientHeight, again, "reopened");
  for (const Expected& e : kLayout) EXPECT_EQ(again.Get(e.caption).place, e.place) << e.name;
  EXPECT_EQ(again.Edit().text, "");
  EXPECT_EQ(again.Edit().fields.Int("font"), -14);
  EXPECT_EQ(again.Get(kFull).fields.Int("check"), 1);
  EXPECT_EQ(again.Get(kHalf).fields.Int("check"), 0);
  EXPECT_TRUE(HasLine(run.transcript, "exit 0"));
}

// ---- Auto-fit -----------------------------------------------------------------------------------

// Doubling the client width doubles every left and width and keeps every top and height.
TEST_F(AutoFit, DoubledWidthDoublesLeftsAndWidths) {
  const HostRun run = RunWindow({"--window-read", "--window-client-size", "*2,*1", "--window-read"});
  const std::vector<WindowRead> reads = WindowReads(run.transcript);
  ASSERT_EQ(reads.size(), 2u) << run.transcript << run.errors;
  const WindowRead& created = reads[0];
  const WindowRead& wide = reads[1];
  EXPECT_EQ(wide.clientWidth, 2 * created.clientWidth);
  EXPECT_EQ(wide.clientHeight, created.clientHeight);
  for (const Expected& e : kLayout) {
    const Rect want = {2 * e.place.left, e.place.top, 2 * e.place.width, e.place.height};
    EXPECT_EQ(wide.Get(e.caption).place, want) << e.name;
  }
  EXPECT_EQ(wide.Edit().place, (Rect{6, 88, 842, 451}));
}

// Minimized, the client area is 0 x 0 and so is every component; restored, all come back exactly.
TEST_F(AutoFit, MinimizeAndRestoreComeBackExactly) {
  const HostRun run = RunWindow({"--window-read", "--window-minimize", "--window-read", "--window-restore", "--window-read"});
  const std::vector<WindowRead> reads = WindowReads(run.transcript);
  ASSERT_EQ(reads.size(), 3u) << run.transcript << run.errors;
  EXPECT_TRUE(reads[1].fields.Has("minimized"));
  for (const Expected& e : kLayout) EXPECT_EQ(reads[1].Get(e.caption).place, (Rect{0, 0, 0, 0})) << e.name;
  EXPECT_FALSE(reads[2].fields.Has("minimized"));
  for (const Expected& e : kLayout) EXPECT_EQ(reads[2].Get(e.caption).place, e.place) << e.name;
}

// Every relayout starts from the records made at creation: after growing and shrinking through
// sizes with uneven ratios, each size gives the same places as it would first time, and the
// created size gives the table again.
TEST_F(AutoFit, GrowAndShrinkNeverDrift) {
  const std::vector<std::pair<int, int>> sizes = {{700, 650}, {300, 333}, {977, 701}, {251, 199}, {700, 650}, {512, 480}};
  std::vector<std::string> arguments = {"--window-read"};
  for (int round = 0; round < 2; ++round) {
    for (const auto& s : sizes) {
      arguments.insert(arguments.end(), {"--window-client-size", std::to_string(s.first) + "," + std::to_string(s.second),
                                         "--window-read"});
    }
  }
  // Back to the created client size, which the frame's metrics decide: read it first.
  const HostRun probe = RunWindow({"--window-read"});
  const std::vector<WindowRead> created = WindowReads(probe.transcript);
  ASSERT_EQ(created.size(), 1u) << probe.transcript << probe.errors;
  arguments.insert(arguments.end(), {"--window-client-size",
                                     std::to_string(created[0].clientWidth) + "," + std::to_string(created[0].clientHeight),
                                     "--window-read"});
  const HostRun run = RunWindow(arguments);
  const std::vector<WindowRead> reads = WindowReads(run.transcript);
  ASSERT_EQ(reads.size(), 2 * sizes.size() + 2) << run.transcript << run.errors;
  const WindowRead& first = reads[0];
  for (size_t i = 0; i < 2 * sizes.size(); ++i) {
    const auto& s = sizes[i % sizes.size()];
    ExpectLayout(reads[1 + i], s.first, s.second, first, std::to_string(s.first) + " x " + std::to_string(s.second));
  }
  for (const Expected& e : kLayout) EXPECT_EQ(reads.back().Get(e.caption).place, e.place) << e.name;
}

// The window lives in the module's code: unloading the module with the window open destroys it
// first, and the host goes on handling its messages without it.
TEST_F(OutputWindow, UnloadWithTheWindowOpen) {
  const HostRun run = RunWindow({"--window-append", "00401000  注释\\r\\n", "--window-client-size", "*2,*1",
                                 "--unload", "--window-read"});
  EXPECT_TRUE(HasLine(run.transcript, "unload 1 module=gone windows=0 heap=+0")) << run.transcript << run.errors;
  EXPECT_TRUE(HasLine(run.transcript, "window none")) << run.transcript;
  EXPECT_TRUE(HasLine(run.transcript, "exit 0")) << run.transcript;
  EXPECT_EQ(run.exitCode, 0);
}

// ---- Screenshots ---------------------------------------------------------------------------------

// The pixels of a PNG that the test host wrote: 8-bit RGB in stored deflate blocks.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return (uint32_t{rgb[i]} << 16) | (uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
  }
};

uint32_t BigEndian32(const std::string& s, size_t at) {
  return (uint32_t{static_cast<uint8_t>(s[at])} << 24) | (uint32_t{static_cast<uint8_t>(s[at + 1])} << 16) |
         (uint32_t{static_cast<uint8_t>(s[at + 2])} << 8) | static_cast<uint8_t>(s[at + 3]);
}

Picture ReadPicture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Picture picture;
  if (file.size() < 8 || file.compare(1, 3, "PNG") != 0) return picture;
  std::string zlib;
  for (size_t at = 8; at + 8 <= file.size();) {
    const uint32_t length = BigEndian32(file, at);
    const std::string type = file.substr(at + 4, 4);
    if (type == "IHDR") {
      picture.width = static_cast<int>(BigEndian32(file, at + 8));
      picture.height = static_cast<int>(BigEndian32(file, at + 12));
    } else if (type == "IDAT") {
      zlib += file.substr(at + 8, length);
    }
    at += 12 + length;
  }
  std::string raw;
  for (size_t at = 2; at + 5 <= zlib.size();) {
    const bool last = zlib[at] & 1;
    const size_t n = static_cast<uint8_t>(zlib[at + 1]) | (static_cast<uint8_t>(zlib[at + 2]) << 8);
    raw += zlib.substr(at + 5, n);
    at += 5 + n;
    if (last) break;
  }
  const size_t row = static_cast<size_t>(picture.width) * 3 + 1;
  if (raw.size() != row * static_cast<size_t>(picture.height)) return Picture();
  for (int y = 0; y < picture.height; ++y) {
    picture.rgb.insert(picture.rgb.end(), raw.begin() + static_cast<long>(y * row + 1),
                       raw.begin() + static_cast<long>((y + 1) * row));
  }
  return picture;
}

uint32_t Hex(const std::string& rrggbb) { return static_cast<uint32_t>(std::stoul(rrggbb, nullptr, 16)); }

// Checks a screenshot against the window read just before it: the caption drawn, the client area
// in button face, the edit box black with green text in its first line.
void ExpectLooksFinished(const std::string& path, const WindowRead& w) {
  SCOPED_TRACE(path);
  const Picture p = ReadPicture(path);
  ASSERT_EQ(p.width, w.outer.width);
  ASSERT_EQ(p.height, w.outer.height);
  // Where the client area starts inside the frame (side and bottom borders alike).
  const int border = (w.outer.width - w.clientWidth) / 2;
  const int clientTop = w.outer.height - border - w.clientHeight;
  ASSERT_GT(clientTop, border);
  const uint32_t face = Hex(w.fields.Value("btnface"));
  // Wine draws the caption (in a virtual desktop): its middle row is mostly not black.
  int captionBlack = 0;
  for (int x = border; x < w.outer.width - border; ++x) captionBlack += p.At(x, clientTop / 2) == 0 ? 1 : 0;
  EXPECT_LT(captionBlack, (w.outer.width - 2 * border) / 2) << "caption not drawn";

  const Component& edit = w.Edit();
  const Component& half = w.Get(kHalf);
  // Client background to the right of the radio pair.
  EXPECT_EQ(p.At(border + half.place.left + half.place.width + 4, clientTop + half.place.top + 2), face);
  // The edit box's middle is black; its first text line holds green pixels.
  EXPECT_EQ(p.At(border + edit.place.left + edit.place.width / 2, clientTop + edit.place.top + edit.place.height / 2), 0u);
  int green = 0;
  for (int y = clientTop + edit.place.top + 2; y < clientTop + edit.place.top + 22; ++y) {
    for (int x = border + edit.place.left + 2; x < border + edit.place.left + edit.place.width / 2; ++x) {
      const uint32_t c = p.At(x, y);
      if (((c >> 8) & 0xFF) > 160 && (c >> 16) < 100 && (c & 0xFF) < 100) ++green;
    }
  }
  EXPECT_GT(green, 100) << "no green text in the edit box";
  // Inside the box, its scroll bars are drawn over the black, and the square between them is
  // button face all over.
  const std::vector<int> insets = Numbers(edit.fields.Value("insets"));
  const std::vector<int> corner = Numbers(edit.fields.Value("corner"));
  const Bar vertical = BarOf(edit.fields, "vbar");
  ASSERT_EQ(insets.size(), 4u);
  ASSERT_EQ(corner.size(), 4u);
  const int boxLeft = border + edit.place.left + insets[0];
  const int boxTop = clientTop + edit.place.top + insets[1];
  int cornerOff = 0;
  for (int y = corner[1]; y < corner[1] + corner[3]; ++y) {
    for (int x = corner[0]; x < corner[0] + corner[2]; ++x) cornerOff += p.At(boxLeft + x, boxTop + y) == face ? 0 : 1;
  }
  EXPECT_EQ(cornerOff, 0) << "pixels of the square between the bars that are not button face";
  int barBlack = 0;
  for (int y = vertical.place.top; y < vertical.place.top + vertical.place.height; ++y) {
    barBlack += p.At(boxLeft + vertical.place.left + vertical.place.width / 2, boxTop + y) == 0 ? 1 : 0;
  }
  EXPECT_LT(barBlack, vertical.place.height / 4) << "the vertical bar's middle column is mostly black";
}

// The window as created, and after the user moves and enlarges it, saved into the build folder.
TEST_F(OutputWindow, ScreenshotsAsCreatedAndEnlarged) {
  const std::string folder = BuildFolder() + "/screenshots";
  std::filesystem::create_directories(folder);
  const std::string created = folder + "/output-window.png";
  const std::string enlarged = folder + "/output-window-enlarged.png";
  std::filesystem::remove(created);
  std::filesystem::remove(enlarged);
  const HostRun run = RunWindow(
      {
          "--window-append", "00401000  push ebp  把ebp的值压入栈中\\r\\n",
          "--window-append", "00401001  mov ebp,esp  把esp的值赋给ebp\\r\\n",
          "--window-append", "00401003  sub esp,0x40  esp减去0x40,给局部变量留出空间\\r\\n",
          "--window-append", "00401006  push esi  把esi的值压入栈中\\r\\n",
          "--window-read", "--window-screenshot", WinePath(created),
          "--window-move", "40,30", "--window-client-size", "900,640",
          "--window-read", "--window-screenshot", WinePath(enlarged),
      },
      "quillet-window");
  const std::vector<WindowRead> reads = WindowReads(run.transcript);
  ASSERT_EQ(reads.size(), 2u) << run.transcript << run.errors;
  ExpectLooksFinished(created, reads[0]);
  ExpectLooksFinished(enlarged, reads[1]);
  EXPECT_EQ(reads[1].clientWidth, 900);
  EXPECT_EQ(reads[1].clientHeight, 640);
}

// ---- Auto-fit on a window of the test host's own -----------------------------------------------
//
// The probe: 400 x 300, a bordered panel (20, 30, 200 x 100) holding a label (10, 5, 50 x 20) in
// the panel's client area, and a second label (250, 40, 100 x 50).

struct FitRead {
  int width = 0, height = 0, clientWidth = 0, clientHeight = 0, screenWidth = 0, screenHeight = 0;
  std::vector<Rect> places;  // panel, label inside it, second label
  int limits[4] = {0, 0, 0, 0};
};

std::vector<FitRead> FitReads(const std::string& transcript) {
  std::vector<FitRead> reads;
  size_t start = 0;
  while (start < transcript.size()) {
    size_t end = transcript.find('\n', start);
    if (end == std::string::npos) end = transcript.size();
    const std::vector<std::string> t = Tokens(transcript.substr(start, end - start));
    start = end + 1;
    if (t.size() == 10 && t[0] == "fit-window") {
      FitRead read;
      read.width = std::stoi(t[2]);
      read.height = std::stoi(t[3]);
      read.clientWidth = std::stoi(t[5]);
      read.clientHeight = std::stoi(t[6]);
      read.screenWidth = std::stoi(t[8]);
      read.screenHeight = std::stoi(t[9]);
      reads.push_back(read);
    } else if (t.size() == 7 && t[0] == "fit-child" && !reads.empty()) {
      reads.back().places.push_back({std::stoi(t[3]), std::stoi(t[4]), std::stoi(t[5]), std::stoi(t[6])});
    } else if (t.size() == 5 && t[0] == "fit-limits" && !reads.empty()) {
      for (int i = 0; i < 4; ++i) reads.back().limits[i] = std::stoi(t[1 + i]);
    }
  }
  return reads;
}

const Rect kProbePlaces[] = {{20, 30, 200, 100}, {10, 5, 50, 20}, {250, 40, 100, 50}};

Rect ScaledProbe(const Rect& r, const FitRead& created, const FitRead& now) {
  const float wr = static_cast<float>(now.clientWidth) / static_cast<float>(created.clientWidth);
  const float hr = static_cast<float>(now.clientHeight) / static_cast<float>(created.clientHeight);
  auto t = [](float v) { return static_cast<int>(std::trunc(v)); };
  return {t(static_cast<float>(r.left) * wr), t(static_cast<float>(r.top) * hr),
          t(static_cast<float>(r.width) * wr), t(static_cast<float>(r.height) * hr)};
}

HostRun RunProbe(int way, const std::vector<std::pair<int, int>>& sizes, bool unloadFirst = false) {
  std::vector<std::string> arguments = {"--fit-attach", std::to_string(way), "--fit-read"};
  if (unloadFirst) arguments.push_back("--unload");
  for (const auto& s : sizes) {
    arguments.insert(arguments.end(), {"--fit-size", std::to_string(s.first) + "," + std::to_string(s.second), "--fit-read"});
  }
  return RunTestHost(arguments);
}

const std::vector<std::pair<int, int>> kProbeSizes = {{792, 300}, {200, 150}, {2000, 2000}, {555, 444}};

// Every argument omitted: limits on, from the outer size at attach up to the screen's size. The
// label inside the panel keeps its place relative to the panel's client area.
TEST_F(AutoFit, OmittedArgumentsLimitToTheAttachSizeAndTheScreen) {
  const HostRun run = RunProbe(0, kProbeSizes);
  ASSERT_TRUE(HasLine(run.transcript, "fit-attach 0 1")) << run.transcript << run.errors;
  const std::vector<FitRead> reads = FitReads(run.transcript);
  ASSERT_EQ(reads.size(), kProbeSizes.size() + 1) << run.transcript;
  const FitRead& created = reads[0];
  EXPECT_EQ(created.width, 400);
  EXPECT_EQ(created.height, 300);
  const int limits[4] = {400, 300, created.screenWidth, created.screenHeight};
  const std::pair<int, int> clamped[] = {{792, 300}, {400, 300}, {created.screenWidth, created.screenHeight}, {555, 444}};
  for (size_t i = 0; i < reads.size(); ++i) {
    SCOPED_TRACE(i);
    const FitRead& r = reads[i];
    EXPECT_TRUE(std::equal(std::begin(limits), std::end(limits), r.limits));
    if (i > 0) {
      EXPECT_EQ(r.width, clamped[i - 1].first);
      EXPECT_EQ(r.height, clamped[i - 1].second);
    }
    ASSERT_EQ(r.places.size(), 3u);
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(r.places[k], ScaledProbe(kProbePlaces[k], created, r)) << k;
  }
  EXPECT_EQ(reads[1].places[1], (Rect{20, 5, 100, 20}));  // doubled width, inside the panel
}

// Given limits hold the window between them; limits off let it go anywhere.
TEST_F(AutoFit, GivenLimitsAndLimitsOff) {
  const struct {
    int way;
    int limits[4];
    std::pair<int, int> sizes[4];
  } cases[] = {
      {3, {300, 200, 800, 600}, {{792, 300}, {300, 200}, {800, 600}, {555, 444}}},
      {1, {-1, -1, -1, -1}, {{792, 300}, {200, 150}, {2000, 2000}, {555, 444}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    const HostRun run = RunProbe(c.way, kProbeSizes);
    const std::vector<FitRead> reads = FitReads(run.transcript);
    ASSERT_EQ(reads.size(), kProbeSizes.size() + 1) << run.transcript << run.errors;
    for (size_t i = 0; i < reads.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(std::equal(std::begin(c.limits), std::end(c.limits), reads[i].limits));
      for (size_t k = 0; k < 3; ++k) EXPECT_EQ(reads[i].places[k], ScaledProbe(kProbePlaces[k], reads[0], reads[i])) << k;
    }
    for (size_t i = 0; i < 4; ++i) {
      if (c.way == 1 && i == 2) {
        // Without limits only the system's own bounds apply: larger than the screen.
        EXPECT_GT(reads[i + 1].width, reads[i + 1].screenWidth);
        continue;
      }
      EXPECT_EQ(reads[i + 1].width, c.sizes[i].first) << i;
      EXPECT_EQ(reads[i + 1].height, c.sizes[i].second) << i;
    }
  }
}

// A size callback that deals with the change itself: nothing is moved.
TEST_F(AutoFit, CallbackThatDealsWithTheSizeLeavesEverythingInPlace) {
  const HostRun run = RunProbe(2, kProbeSizes);
  const std::vector<FitRead> reads = FitReads(run.transcript);
  ASSERT_EQ(reads.size(), kProbeSizes.size() + 1) << run.transcript << run.errors;
  for (const FitRead& r : reads) {
    ASSERT_EQ(r.places.size(), 3u);
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(r.places[k], kProbePlaces[k]) << k;
  }
}

// At unload the object puts the probe's own procedure back: the probe goes on without it.
TEST_F(AutoFit, UnloadPutsTheReplacedProcedureBack) {
  const HostRun run = RunProbe(0, {{792, 300}, {555, 444}}, true);
  const std::vector<FitRead> reads = FitReads(run.transcript);
  ASSERT_EQ(reads.size(), 3u) << run.transcript << run.errors;
  EXPECT_NE(run.transcript.find("unload 1 module=gone"), std::string::npos) << run.transcript;
  for (size_t i = 1; i < reads.size(); ++i) {
    const int noLimits[4] = {-1, -1, -1, -1};
    EXPECT_TRUE(std::equal(std::begin(noLimits), std::end(noLimits), reads[i].limits));
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(reads[i].places[k], kProbePlaces[k]) << k;
  }
  EXPECT_TRUE(HasLine(run.transcript, "exit 0"));
  EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
