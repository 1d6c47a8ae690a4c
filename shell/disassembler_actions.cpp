#include "shell/actions.h"

void OnDisassemblerAction(int /*action*/) {}
