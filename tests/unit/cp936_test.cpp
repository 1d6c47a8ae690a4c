// Code page 936 to UTF-8 says what the platform's conversion says, for every byte pair and in
// context, whether or not it takes a text character by character.
#include "text/encoding.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "text/encoding.h"

namespace {

std::string PlatformUtf8(const std::string& cp936) { return Utf16ToUtf8(platform::Cp936ToUtf16(cp936)); }

TEST(Cp936ToUtf8, SaysWhatThePlatformSays) {
  const std::string cases[] = {
      "",
      "mov eax,ebx",
      std::string("a\0b", 3),
      "\xD6\xD0\xCE\xC4",                         // 中文
      "push \xB1\xA3\xB4\xE6 ebp\r\n",           // 保存 among ASCII
      "\xD6",                                    // a lead byte cut off
      "\xD6\xD0\xD6",
      "\x81\x20\xD6\xD0",                        // a lead byte before a byte no trail can be
      "\x81\x7F\xD6\xD0",
      "\x80\xD6\xD0",                            // bytes no character starts with
      "\xFF\xD6\xD0",
      "\xA1\xA1\xA1\xFF\xA1\xA1",
      "\xAA\xA1\xD6\xD0",                        // user-defined area
      "\xD6\xD0\xD6\xD0\xD6\xD0\xD6\xD0\xD6\xD0 and again \xD6\xD0",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Cp936ToUtf8(text), PlatformUtf8(text));
  }
}

// Appending keeps what the buffer held, also when the text is left to the platform.
TEST(Cp936ToUtf8, AppendsToWhatIsThere) {
  for (const std::string text : {"push \xB1\xA3\xB4\xE6 ebp", "\x80 no character starts with it", ""}) {
    SCOPED_TRACE(text);
    std::string utf8 = "kept \xE4\xB8\xAD ";
    AppendCp936AsUtf8(text.data(), text.size(), utf8);
    EXPECT_EQ(utf8, "kept \xE4\xB8\xAD " + PlatformUtf8(text));
  }
}

TEST(Cp936ToUtf8, EveryPairOfBytes) {
  for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
    for (unsigned trail = 0; trail <= 0xFF; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      // Twice among ASCII and a known character, then cut off at its lead byte.
      for (const std::string& text : {"a" + pair + "\xD6\xD0" + pair + "z", pair + pair.substr(0, 1)}) {
        ASSERT_EQ(Cp936ToUtf8(text), PlatformUtf8(text)) << std::hex << lead << " " << trail;
      }
    }
  }
}

}  // namespace
