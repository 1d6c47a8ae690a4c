// Every command of the tool, in the order the usage message lists them. A command lives in a
// file of its own in commands/ that defines `extern const Command kNameCommand`; adding one is
// adding its line here.
#pragma once

#include "tools/quillet/command.h"

#define QUILLET_COMMANDS(COMMAND) \
  COMMAND(kAnnotateCommand)       \
  COMMAND(kWalkCommand)           \
  COMMAND(kHexCommand)            \
  COMMAND(kCheckCommand)          \
  COMMAND(kTranslateCommand)      \
  /* end of the list */

#define QUILLET_DECLARE_COMMAND(name) extern const Command name;
QUILLET_COMMANDS(QUILLET_DECLARE_COMMAND)
#undef QUILLET_DECLARE_COMMAND
