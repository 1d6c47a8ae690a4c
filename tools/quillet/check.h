// Checks the feature libraries against the keys the annotators look up: for every key, the line
// it resolves to, that line's comment marker, keys whose first matching line was written for
// another key, the placeholders its template leaves out, and placeholder runs that would stay in
// a comment after filling.
#pragma once

#include <vector>

#include "engine/library_keys.h"
#include "libraries/feature_library.h"

struct KeyCheck {
  LibraryIndex library;
  const KeyRule* rule;
  int line = 0;         // the line the key resolves to; 0 when no line contains it
  bool hasMarker = false;
  Text templ;           // the template the key gets
  int ownLine = 0;      // the first line written for the key; 0 when none is
  Text shadowingKey;    // when the resolved line is another key's: that key (empty: no key's)
  bool shadowed = false;
  // Placeholders the template lacks, in filling order: their fills are dropped (a warning; a
  // template need not show every piece its key is filled with).
  std::vector<PlaceholderFill> missing;
  std::vector<Text> leftovers;  // placeholder runs left after filling (a warning)

  bool Failed() const { return line == 0 || !hasMarker || shadowed; }
  bool Warned() const { return !missing.empty() || !leftovers.empty(); }
};

struct CheckResult {
  std::vector<KeyCheck> keys;  // library by library, in each family's key order
  bool passed = true;          // no key failed; dropped fills and leftovers alone do not fail
};

CheckResult CheckLibraries(const FeatureLibraries& libraries);

// Runs in a comment that read as unfilled placeholders: three or more x of one case, or an e
// followed by two or more x of one case.
std::vector<Text> PlaceholderRuns(const Text& comment);

// The report, one line per key under its library's file name, then a summary; code page 936,
// lines ending in "\n".
Text FormatCheckReport(const CheckResult& result);
