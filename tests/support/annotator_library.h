// Test helpers for the classic annotators. A feature library whose templates show which key was
// looked up and which value went into each placeholder: the template of the i-th key is "#i"
// followed by its placeholders, each after a "|", so a filled comment reads "#i|value1|value2...".
// And a rule seen through a library of one line.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libraries/feature_library.h"
#include "libraries/lookup.h"
#include "tests/support/library_fixture.h"

struct ObservedKey {
  std::string key;
  std::vector<std::string> placeholders;  // in the order the annotator fills them
};

inline FeatureLibrary ObservingLibrary(const std::vector<ObservedKey>& keys) {
  std::string text;
  for (size_t i = 0; i < keys.size(); ++i) {
    text += keys[i].key + kCommentMarker + "#" + std::to_string(i);
    for (const std::string& placeholder : keys[i].placeholders) text += "|" + placeholder;
    text += "\r\n";
  }
  return LibraryFromBytes(text);
}

// What the observing library gives for the key filled with the values; the key must be listed.
inline std::string Observed(const std::vector<ObservedKey>& keys, const std::string& key,
                            const std::vector<std::string>& values) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].key != key) continue;
    std::string comment = "#" + std::to_string(i);
    for (const std::string& value : values) comment += "|" + value;
    return comment;
  }
  return "(key " + key + " is not in the test library)";
}

using Annotator = Text (*)(Text&, const FeatureLibrary&);

// A rule of an annotator seen through a library of one line: the instruction, the key the line is
// written for, its template and the comment expected.
struct RuleCase {
  std::string instruction;
  std::string key;
  std::string templ;
  std::string expected;
};

inline void ExpectFilled(Annotator annotate, const RuleCase& c) {
  SCOPED_TRACE(c.instruction + " / " + c.templ);
  const FeatureLibrary library = LibraryOfLines({c.key + kCommentMarker + c.templ});
  std::string instruction = c.instruction;
  EXPECT_EQ(annotate(instruction, library), c.expected);
}
