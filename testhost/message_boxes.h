// Catches every message box of the test host's thread as it is activated, records it and
// answers it from the --answer list (its default button when the list is empty).
#pragma once

void InstallMessageBoxHook();
