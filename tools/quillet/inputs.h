// What the listing commands share: the common options, the libraries, the listing and the output
// encoding, each with the tool's messages and exit statuses.
#pragma once

#include <string>
#include <vector>

#include "libraries/feature_library.h"
#include "listing/listing.h"
#include "tools/quillet/arguments.h"
#include "tools/quillet/command.h"

// --libraries DIR, --brief, --encoding gbk|utf8, --from x32dbg|objdump and FILE.
struct ListingOptions {
  std::string libraries;        // empty: the ASM folder beside the executable
  bool brief = false;
  std::string encodingName = "utf8";
  ListingEncoding encoding = ListingEncoding::Utf8;
  std::string file;             // empty or "-": standard input
  std::string from;             // empty: our own dialect; "x32dbg" or "objdump": translated first
};

// The common options, to be extended by a command's own.
std::vector<Option> ListingOptionTable(ListingOptions& options);

// Parses a listing command's arguments (options of `table`, at most one FILE). False with the
// problem on anything else, an unknown encoding or --from included.
bool ParseListingArguments(const std::vector<std::string>& arguments, const std::vector<Option>& table,
                           ListingOptions& options, std::string& problem);

// The folder of the libraries in code page 936: --libraries or the ASM folder beside the
// executable. False after printing why a --libraries name cannot be used.
bool LibraryFolder(const ListingOptions& options, Text& folder, Console& console);

// Loads the six libraries as the module does, from LibraryFolder. A missing library prints its
// message on standard error (in the output encoding, ending with a line feed), and so does one
// that is a directory or cannot be read: false, and the command exits with kExitFailure.
bool LoadLibraries(const ListingOptions& options, FeatureLibraries& libraries, Console& console);

// A code page 936 text as the command prints it: unchanged for gbk, converted for utf8.
std::string ForOutput(const std::string& cp936, ListingEncoding encoding);
