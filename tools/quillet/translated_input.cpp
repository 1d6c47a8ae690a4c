#include "tools/quillet/translated_input.h"

#include <ostream>

#include "translate/listing_translation.h"

bool KnownHostDialect(const std::string& from) {
  translate::HostDialect dialect;
  return from.empty() || translate::HostDialectNamed(from, dialect);
}

bool ReadListingBytes(const ListingOptions& options, Console& console, std::string& bytes) {
  if (!ReadInputBytes(options.file, console, bytes)) return false;
  translate::HostDialect dialect;
  if (options.from.empty() || !translate::HostDialectNamed(options.from, dialect)) return true;
  translate::TranslationReport report;
  bytes = translate::TranslateListing(bytes, dialect, report);
  if (!report.unknown.empty()) {
    console.err << "quillet: " << report.unknown.size() << " of " << report.instructions
                << " instructions not translated from " << options.from << " (shown as \"?\?\?\")\n";
  }
  return true;
}
