/*
 * Creates one scratch folder per process on first call, with mkdtemp under the temporary folder
 * (or /tmp when that lookup fails), and deletes it with its contents at exit.
 */
#include "fuzz/scratch_folder.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::string g_folder;

void RemoveScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(g_folder, ignored);
}

}  // namespace

const std::string& ScratchFolder() {
  if (g_folder.empty()) {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    std::string pattern = ((error ? std::filesystem::path("/tmp") : temporary) / "quillet-fuzz-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so pattern then holds the path it made.
    if (mkdtemp(&pattern[0]) == nullptr) {
      std::perror(pattern.c_str());
      std::abort();
    }
    g_folder = pattern;
    std::atexit(RemoveScratchFolder);
  }
  return g_folder;
}
