#include "shell/actions.h"

void OnDumpAction(int /*action*/) {}
