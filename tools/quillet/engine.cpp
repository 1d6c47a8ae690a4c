/*
 * Resolves the library folder, then loads the precise engine (which alone receives `use`) or the
 * classic one.
 */
#include "tools/quillet/engine.h"

std::unique_ptr<Engine> LoadEngine(const ListingOptions& options, Console& console, EngineUse use) {
  Text folder;
  if (!LibraryFolder(options, folder, console)) return nullptr;
  return options.precise ? LoadPreciseEngine(folder, options, console, use)
                         : LoadClassicEngine(folder, options, console);
}
