// A folder of the fuzzer's own under the temporary folder ($TMPDIR when it is set), made at the
// first call and removed with everything in it when the process ends by returning or exit (a
// crash leaves it, beside the saved input).
#pragma once

#include <string>

// The folder's path (UTF-8, no trailing separator); aborts when it cannot be made.
const std::string& ScratchFolder();
