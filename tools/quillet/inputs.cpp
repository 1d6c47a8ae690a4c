/*
 * Implements the options every listing command shares: the option table, parsing that turns
 * --encoding and --from text into checked values, the conversion of code page 936 output, and the
 * search for the library folder. ParseListingArguments is the step that sets options.encoding and
 * options.file from what was parsed, so commands call it before reading either.
 */
#include "tools/quillet/inputs.h"

#include <ostream>

#include "libraries/feature_library.h"
#include "text/encoding.h"
#include "tools/quillet/translated_input.h"

std::vector<Option> ListingOptionTable(ListingOptions& options) {
  return {
      {"--libraries", &options.libraries, nullptr},
      {"--brief", nullptr, &options.brief},
      {"--encoding", &options.encodingName, nullptr},
      {"--from", &options.from, nullptr},
      {"--precise", nullptr, &options.precise},
  };
}

bool ParseListingArguments(const std::vector<std::string>& arguments, const std::vector<Option>& table,
                           ListingOptions& options, std::string& problem) {
  std::vector<std::string> positional;
  // At most one positional argument is accepted; the table's pointers write option values straight
  // into `options` and into any targets a command added.
  if (!ParseArguments(arguments, table, 1, positional, problem)) return false;
  // Only the exact lower-case names are accepted; encodingName defaults to "utf8", so leaving out
  // --encoding selects Utf8.
  if (options.encodingName == "gbk") {
    options.encoding = ListingEncoding::Gbk;
  } else if (options.encodingName == "utf8") {
    options.encoding = ListingEncoding::Utf8;
  } else {
    problem = "unknown encoding '" + options.encodingName + "' (gbk or utf8)";
    return false;
  }
  if (!KnownHostDialect(options.from)) {
    problem = "unknown --from '" + options.from + "' (x32dbg or objdump)";
    return false;
  }
  // No FILE leaves `file` empty, which the listing reader takes as standard input.
  options.file = positional.empty() ? std::string() : positional[0];
  return true;
}

std::string ForOutput(const std::string& cp936, ListingEncoding encoding) {
  return encoding == ListingEncoding::Gbk ? cp936 : Cp936ToUtf8(cp936);
}

bool LibraryFolder(const ListingOptions& options, Text& folder, Console& console) {
  // Set first so that the early return for an empty --libraries keeps the executable's folder; a
  // given name replaces it only through the strict conversion.
  folder = LibraryFolderBesideExecutable();
  // The loaders take the folder as the module does, in code page 936.
  if (options.libraries.empty() || Utf8ToCp936Strict(options.libraries, folder)) return true;
  console.err << "quillet: the folder name '" << options.libraries << "' has characters outside code page 936\n";
  return false;
}
