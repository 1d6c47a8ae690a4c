// Test helper: a function written as its instruction texts, each with the precise comment expected
// for it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/gbk.h"

// One instruction of a function and the comment expected for it (UTF-8; empty: not checked).
struct Line {
  const char* text;
  const char* comment;
};

// A function and the rule its lines show.
struct FunctionCase {
  const char* rule;
  std::vector<Line> lines;
};

// Addresses rise by 4 from 0x401000, so targets in the texts can be written against them.
inline std::vector<uint32_t> LineAddresses(size_t count) {
  std::vector<uint32_t> addresses;
  for (size_t i = 0; i < count; ++i) addresses.push_back(0x401000 + 4 * static_cast<uint32_t>(i));
  return addresses;
}

inline std::vector<std::string> LineTexts(const std::vector<Line>& lines) {
  std::vector<std::string> texts;
  for (const Line& line : lines) texts.push_back(line.text);
  return texts;
}

// Each comment against the one its line expects.
inline void ExpectComments(const FunctionCase& c, const std::vector<std::string>& comments) {
  SCOPED_TRACE(c.rule);
  ASSERT_EQ(comments.size(), c.lines.size());
  for (size_t i = 0; i < c.lines.size(); ++i) {
    if (*c.lines[i].comment == '\0') continue;
    EXPECT_EQ(comments[i], Gbk(c.lines[i].comment)) << c.lines[i].text;
  }
}
