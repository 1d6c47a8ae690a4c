// What the listing commands share: the common options, the folder of the libraries and the output
// encoding, each with the tool's messages and exit statuses.
#pragma once

#include <string>
#include <vector>

#include "listing/listing.h"
#include "text/text.h"
#include "tools/quillet/arguments.h"
#include "tools/quillet/command.h"

// --libraries DIR, --brief, --encoding gbk|utf8, --from x32dbg|objdump, --precise and FILE.
struct ListingOptions {
  std::string libraries;        // empty: the ASM folder beside the executable
  bool brief = false;
  std::string encodingName = "utf8";
  ListingEncoding encoding = ListingEncoding::Utf8;
  std::string file;             // empty or "-": standard input
  std::string from;             // empty: our own dialect; "x32dbg" or "objdump": translated first
  bool precise = false;         // the precise engine instead of the classic one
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

// A code page 936 text as the command prints it: unchanged for gbk, converted for utf8.
std::string ForOutput(const std::string& cp936, ListingEncoding encoding);
