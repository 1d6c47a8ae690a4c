// Checks the API catalogue: lines the loader refused, prototypes whose parameters do not fill the
// argument bytes the export takes, descriptions and glosses outside the style's length, and texts
// that no function takes.
#pragma once

#include <string>
#include <vector>

#include "libraries/api_catalogue.h"
#include "text/display_length.h"

// Longest description and gloss, in characters (DisplayLength): a description may be a call's
// whole comment.
constexpr int kLongestDescription = kLongestComment;
constexpr int kLongestGloss = 16;

struct CatalogueFinding {
  bool failed = false;  // false: a warning
  int line = 0;
  std::string message;  // ASCII, with the function's name
};

struct CatalogueCheck {
  std::vector<CatalogueFinding> findings;  // in line order
  int functions = 0;                       // functions with a prototype
  int described = 0;                       // functions with a description
  bool passed = true;                      // no finding failed
};

CatalogueCheck CheckApiCatalogue(const ApiCatalogue& catalogue);

// The report: the file name, a line per finding, then a summary ending in "passed" or "FAILED";
// code page 936, lines ending in "\n".
std::string FormatCatalogueReport(const CatalogueCheck& check);
