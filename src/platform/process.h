#pragma once

namespace kelvaro::platform {

// Process-wide services every front end relies on, set up once before
// anything else runs: letter case and character classes of the user's
// locale, and writes to a closed pipe or socket that fail with an error
// instead of killing the process (its exit status must stay 0, also when
// the reader of "kelvaro --help | head -1" goes away early). A file-size
// limit (ulimit -f) likewise fails the write that crosses it, so the output
// file is given up cleanly instead of the process dying beside a half
// written temporary file.
void PrepareProcess();

}  // namespace kelvaro::platform
