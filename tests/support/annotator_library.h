// Test helper: a feature library whose templates show which key was looked up and which value
// went into each placeholder. The template of the i-th key is "#i" followed by its placeholders,
// each after a "|", so a filled comment reads "#i|value1|value2...".
#pragma once

#include <string>
#include <vector>

#include "libraries/feature_library.h"
#include "libraries/lookup.h"
#include "tests/unit/library_fixture.h"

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

inline std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}
