// The six feature libraries: pattern lines with comment templates, read once from the ASM folder.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "text/text.h"

// One loaded library: the file's content up to its first zero byte, and that text split at CR LF.
struct FeatureLibrary {
  Text text;
  std::vector<Text> lines;
  bool tooLarge = false;  // the file was over kFeatureLibraryMaxBytes and loaded empty
};

enum LibraryIndex {
  kPushLibrary,
  kMovLibrary,
  kSubLibrary,
  kAddLibrary,
  kCompareLibrary,
  kJccLibrary,
  kLibraryCount
};

using FeatureLibraries = std::array<FeatureLibrary, kLibraryCount>;

struct LibraryFile {
  const char* fileName;        // code page 936, without a folder
  const char* missingMessage;  // code page 936, shown when the file is missing
};

// In loading order.
extern const LibraryFile kLibraryFiles[kLibraryCount];

// The folder beside the host's executable that holds the libraries, and the missing-library box's title.
extern const char* const kLibraryFolderName;  // "/ASM"
extern const char* const kMissingLibraryTitle;  // "Quillet"

// Whether the code page 936 path names an existing entry that is not a directory.
bool FileExists(const Text& path);

// The library built from a file's bytes: cut at the first zero byte, split at CR LF.
FeatureLibrary LibraryFromBytes(const std::string& bytes);

// Loads the six libraries in order from `folder` (code page 936, no trailing separator).
// Returns the index of the first missing library, whose successors are neither looked up
// nor read, or -1 when all six were loaded. A file that cannot be read loads empty, and so does
// one over kFeatureLibraryMaxBytes, marked tooLarge.
int LoadFeatureLibrariesFrom(const Text& folder, FeatureLibraries& libraries);

// "ASM文件夹下的push指令.txt过大（超过64MB），这个特征库没有载入" for the library of that index.
Text FeatureLibraryTooLargeMessage(int index);

// The ASM folder beside the running executable (code page 936), where the host keeps its libraries.
Text LibraryFolderBesideExecutable();

// The module's loader: loads the six libraries from `folder`; a missing library shows its
// message titled "Quillet" and ends the process with exit code 0. A library too large to load
// says so in a box titled "Quillet" and stays empty: the host goes on.
void LoadFeatureLibraries(FeatureLibraries& libraries, const Text& folder = LibraryFolderBesideExecutable());
