// The API catalogue loader and its lint on any file content: records cut anywhere, parentheses that
// do not pair, NULs, lone CR or LF, bytes that are not code page 936. The content is parsed in
// memory and also written as the catalogue of a folder and loaded from there; every function is
// then looked up as the precise engine looks it up.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/fuzz_check.h"
#include "libraries/api_catalogue.h"
#include "text/encoding.h"
#include "tools/quillet/catalogue_check.h"

namespace {

// Module names as call sites write them, beside those of the catalogue's own functions.
const char* const kModules[] = {"kernel32", "KERNEL32.DLL", "kernelbase", "api-ms-win-core-file-l1-1-0",
                                "api-ms-win-crt-stdio-l1-1-0.dll", "ucrtbase", "msvcrt", "", ".dll", "*"};

std::string g_folder;  // a scratch folder holding the catalogue file
std::string g_path;    // the catalogue file in it, as the loader's conversion names it

void RemoveFolder() {
  std::remove(g_path.c_str());
  rmdir(g_folder.c_str());
}

int CountLines(const std::string& bytes) {
  int lines = 0;
  for (char c : bytes) lines += c == '\n';
  return lines + 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string scratch = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quillet-catalogue-fuzz-XXXXXX";
  if (mkdtemp(&scratch[0]) == nullptr) std::abort();
  g_folder = scratch;
  g_path = Cp936ToUtf8(g_folder + "/" + kApiCatalogueFileName);
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const ApiCatalogue catalogue = ParseApiCatalogue(bytes);

  const int lines = CountLines(bytes);
  for (const CatalogueProblem& p : catalogue.problems) FUZZ_CHECK(p.line >= 1 && p.line <= lines);
  FUZZ_CHECK(catalogue.index.size() == catalogue.functions.size());
  for (const ApiFunction& f : catalogue.functions) {
    // Every function is found under its own module and name, in any letter case of the module.
    FUZZ_CHECK(FindApiFunction(catalogue, f.module, f.name) == &f);
    FUZZ_CHECK(f.line >= 1 && f.line <= lines);
    for (const ApiParameter& p : f.parameters) FUZZ_CHECK(p.slots >= 1);
    FUZZ_CHECK(f.hasPrototype || f.parameters.empty());
    for (const char* module : kModules) {
      const ApiFunction* found = FindApiFunction(catalogue, module, f.name);
      FUZZ_CHECK(found == nullptr || found->name == f.name);
    }
  }
  const CatalogueCheck check = CheckApiCatalogue(catalogue);
  if (!catalogue.problems.empty()) FUZZ_CHECK(!check.passed);
  const std::string report = FormatCatalogueReport(check);
  FUZZ_CHECK(report.size() >= 7 && report.compare(report.size() - 7, 7, check.passed ? "passed\n" : "FAILED\n") == 0);

  // The same bytes as the folder's catalogue file, loaded as the module loads it.
  {
    std::ofstream out(g_path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(out.good());
  }
  ApiCatalogue loaded;
  FUZZ_CHECK(LoadApiCatalogueFrom(g_folder, loaded) == FileRead::kRead);
  FUZZ_CHECK(loaded.functions.size() == catalogue.functions.size() &&
             loaded.problems.size() == catalogue.problems.size());
  return 0;
}
