// Test helper: a feature library made of the given lines, as the loader builds it from a file.
#pragma once

#include <string>
#include <vector>

#include "libraries/feature_library.h"

inline FeatureLibrary LibraryOfLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return LibraryFromBytes(bytes);
}
