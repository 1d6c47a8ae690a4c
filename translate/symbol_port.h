// What the translator asks the host about addresses: the module that holds one, the import a slot
// of an import table holds and the import a jump thunk leads to. In the debugger the glue answers
// from the debugger's module list and memory; for a listing file, its note lines answer.
#pragma once

#include <cstdint>
#include <string>

namespace translate {

class SymbolPort {
 public:
  virtual ~SymbolPort() = default;
  // The name of the module whose image holds `address` (as texts qualify addresses: "prog").
  virtual bool ModuleAt(uint32_t address, std::string& name) const = 0;
  // The import that the slot at `slot` holds, as "module.Function" ("kernel32.GetVersion").
  virtual bool ImportAt(uint32_t slot, std::string& name) const = 0;
  // The import that a thunk at `address` (a jmp through an import slot) leads to, as "module.Function".
  virtual bool ThunkAt(uint32_t address, std::string& name) const = 0;
};

// A port that knows nothing: every address is outside a module.
class NoSymbols : public SymbolPort {
 public:
  bool ModuleAt(uint32_t, std::string&) const override { return false; }
  bool ImportAt(uint32_t, std::string&) const override { return false; }
  bool ThunkAt(uint32_t, std::string&) const override { return false; }
};

}  // namespace translate
