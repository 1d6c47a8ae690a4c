// Test helper: the libraries shipped in the source tree's ASM folder.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "libraries/api_catalogue.h"
#include "precise/library.h"

// The six feature libraries, the precise library and the API catalogue as they are shipped.
inline const std::string kShippedFolder = QUILLET_SOURCE_DIR "/ASM";

// The shipped precise library with the shipped API catalogue; throws when it cannot be read.
inline precise::PreciseLibrary LoadShippedPreciseLibrary() {
  precise::PreciseLibrary loaded;
  if (precise::LoadPreciseLibrary(kShippedFolder, loaded) != precise::PreciseLoad::kLoaded) {
    throw std::runtime_error("no precise library");
  }
  return loaded;
}

// The same, read once.
inline const precise::PreciseLibrary& ShippedPreciseLibrary() {
  static const precise::PreciseLibrary library = LoadShippedPreciseLibrary();
  return library;
}

// The shipped precise library with another API catalogue (null: none, as when the catalogue's
// file is missing).
inline precise::PreciseLibrary ShippedPreciseLibraryWith(std::shared_ptr<const ApiCatalogue> catalogue) {
  precise::PreciseLibrary loaded = LoadShippedPreciseLibrary();
  loaded.catalogue = std::move(catalogue);
  return loaded;
}
