// quillet walk --precise: the same steps and stop as the classic walk, each line with the comment
// the whole walk's context gives it.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/shipped_libraries.h"
#include "tools/quillet/quillet.h"

namespace {

std::string Walk(const std::vector<std::string>& options, const std::string& listing, int* status = nullptr) {
  std::vector<std::string> arguments = {"walk", "--precise", "--brief", "--libraries", kShippedFolder};
  arguments.insert(arguments.end(), options.begin(), options.end());
  std::istringstream in(listing);
  std::ostringstream out, err;
  Console console{in, out, err};
  const int result = RunQuillet(arguments, console);
  if (status) *status = result;
  return out.str() + err.str();
}

// A start that itself holds "ret", a push that feeds the call below it, a symbol whose name holds
// "RET" (the classic walk's stop test, any case), and lines after the stop that are never read.
const std::string kListing =
    "00401000\tC3\tretn\n"
    "00401010\t55\tpush ebp\n"
    "00401011\t89E5\tmov ebp,esp\n"
    "00401013\t6A 10\tpush 0x10\n"
    "00401015\tE8 00000000\tcall prog.00402000\n"
    "0040101A\tFF15 00000000\tcall dword ptr ds:[<&kernel32.GetRETicks>]\n"
    "00401020\t5D\tpop ebp\n"
    "00401021\tC3\tretn\n";

TEST(PreciseWalk, StepsAndStopsAsTheClassicWalk) {
  int status = -1;
  EXPECT_EQ(Walk({"--start", "401010"}, kListing, &status),
            u8"00401010  保存调用者的ebp，准备建立栈帧\r\n"
            u8"00401011  让ebp指向栈顶，建立栈帧\r\n"
            u8"00401013  把0x10(16)入栈，作为prog.00402000的参数1\r\n"
            u8"00401015  调用函数prog.00402000\r\n"
            u8"0040101A  调用kernel32中的导入函数GetRETicks\r\n");
  EXPECT_EQ(status, 0);
  // The start line is never stop-tested.
  const std::string fromReturn = Walk({}, kListing);
  EXPECT_EQ(fromReturn.substr(0, 10), "00401000  ");
  EXPECT_NE(fromReturn.find("0040101A  "), std::string::npos);
  EXPECT_EQ(fromReturn.find("00401020  "), std::string::npos);
}

TEST(PreciseWalk, StartAddressErrorsAsTheClassicWalk) {
  int status = -1;
  EXPECT_EQ(Walk({"--start", "401012"}, kListing, &status),
            "quillet walk: no line of the listing starts at 00401012\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(Walk({}, "", &status), "quillet walk: the listing holds no instruction\n");
  EXPECT_EQ(status, 1);
}

}  // namespace
