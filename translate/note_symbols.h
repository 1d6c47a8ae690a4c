// The symbol port of a listing file: note lines that say what the host would answer.
//   ;@module NAME BASE END    the module NAME spans BASE up to (not including) END
//   ;@import SLOT NAME        the import table's slot at SLOT holds NAME ("kernel32.GetVersion")
//   ;@thunk ADDRESS NAME      the jump at ADDRESS leads to the import NAME
// Addresses are 1 to 8 hex digits; fields are separated by blanks. A module's name is letters,
// digits, "_" and "-"; an import's name is printable ASCII with a dot, without blanks and brackets.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "translate/symbol_port.h"

namespace translate {

class NoteSymbols : public SymbolPort {
 public:
  struct Module {
    std::string name;
    uint32_t base = 0;
    uint32_t end = 0;  // one past the last byte; 0: up to the top of memory
  };

  // A line that begins with ";@": true when it is a note of the three kinds, read into the port.
  // A line that begins otherwise, or a note that is ill-formed, is left alone: false.
  bool AddNote(std::string_view line);

  void AddModule(const Module& module) { modules_.push_back(module); }
  void AddImport(uint32_t slot, const std::string& name) { imports_[slot] = name; }
  void AddThunk(uint32_t address, const std::string& name) { thunks_[address] = name; }

  bool ModuleAt(uint32_t address, std::string& name) const override;
  bool ImportAt(uint32_t slot, std::string& name) const override;
  bool ThunkAt(uint32_t address, std::string& name) const override;

 private:
  std::vector<Module> modules_;
  std::map<uint32_t, std::string> imports_;
  std::map<uint32_t, std::string> thunks_;
};

}  // namespace translate
