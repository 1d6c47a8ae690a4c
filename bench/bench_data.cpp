/*
 * Loads the shipped feature libraries and the precise library once each, on first use. The folder
 * is the one set by UseLibraryFolder, or else the library folder beside the executable. Also
 * builds long mixed texts for the scanning benchmarks. Each loader caches its result in a
 * function-local static, so UseLibraryFolder only matters if it is called before the first load. A
 * failed load ends the process with status 1.
 */
#include "bench/bench_data.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace {

// Stays empty until UseLibraryFolder sets it; while it is empty, LibraryFolder uses the default
// folder.
Text gLibraryFolder;

Text LibraryFolder() {
  return !gLibraryFolder.empty() ? gLibraryFolder
                                 : platform::Utf16ToCp936(platform::ExecutableFolder()) + kLibraryFolderName;
}

}  // namespace

void UseLibraryFolder(const Text& folder) { gLibraryFolder = folder; }

const precise::PreciseLibrary& ShippedPreciseLibrary() {
  static const precise::PreciseLibrary library = [] {
    precise::PreciseLibrary loaded;
    const Text folder = LibraryFolder();
    if (precise::LoadPreciseLibrary(folder, loaded) != precise::PreciseLoad::kLoaded) {
      std::fprintf(stderr, "the precise library is missing in %s\n", folder.c_str());
      std::exit(1);
    }
    return loaded;
  }();
  return library;
}

const FeatureLibraries& ShippedLibraries() {
  static const FeatureLibraries libraries = [] {
    FeatureLibraries loaded;
    const Text folder = LibraryFolder();
    // A non-negative result is the index of the missing file and is used to name it in the
    // message; a negative result means every library loaded.
    const int missing = LoadFeatureLibrariesFrom(folder, loaded);
    if (missing >= 0) {
      std::fprintf(stderr, "feature library %s is missing in %s\n", kLibraryFiles[missing].fileName, folder.c_str());
      std::exit(1);
    }
    return loaded;
  }();
  return libraries;
}

Text LongMixedText(size_t bytes) {
  // 把某个值压入堆栈中 ("push some value onto the stack"), then an instruction.
  static const Text kPiece =
      "\xB0\xD1\xC4\xB3\xB8\xF6\xD6\xB5\xD1\xB9\xC8\xEB\xB6\xD1\xD5\xBB\xD6\xD0 "
      "mov eax,dword ptr ss:[ebp-0x8] ";
  Text text;
  // Reserving one extra piece covers the overshoot of the last append, so the loop never
  // reallocates.
  text.reserve(bytes + kPiece.size());
  while (text.size() < bytes) text += kPiece;
  // The cut is by bytes and can stop inside the repeated piece, even between the two bytes of a
  // character; for example, a length of 10 keeps the first ten bytes of the piece.
  text.resize(bytes);
  return text;
}
