/*
 * Finds the library folder beside the executable, in code page 936, and loads the feature
 * libraries from it once, aborting when one is missing.
 */
#include "fuzz/shipped_libraries.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

Text ShippedLibraryFolder() {
  return platform::Utf16ToCp936(platform::ExecutableFolder()) + kLibraryFolderName;
}

const FeatureLibraries& ShippedLibraries() {
  static const FeatureLibraries libraries = [] {
    FeatureLibraries loaded;
    int missing = LoadFeatureLibrariesFrom(ShippedLibraryFolder(), loaded);
    // Zero or more is the number of a missing library.
    if (missing >= 0) {
      std::fprintf(stderr, "shipped feature library %d is missing beside the fuzzer\n", missing);
      std::abort();
    }
    return loaded;
  }();
  return libraries;
}
