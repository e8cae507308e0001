#pragma once

namespace kelvaro::platform {

struct ProcessStart {
  // Standard output was open when the process started. When it was closed
  // there is no console: nothing the program prints can be seen.
  bool standardOutputOpen = true;
};

// Process-wide services every front end relies on, set up once before
// anything else runs, and before anything opens a file:
// - descriptors 0, 1 and 2 are open: one that was closed at start is opened
//   on /dev/null, so that no file the program opens later (the instance
//   lock, a picture, the PSD) takes its number and receives console lines;
// - letter case and character classes of the user's locale;
// - writes to a closed pipe or socket fail with an error instead of killing
//   the process (its exit status must stay 0, also when the reader of
//   "kelvaro --help | head -1" goes away early). A file-size limit
//   (ulimit -f) likewise fails the write that crosses it, so the output file
//   is given up cleanly instead of the process dying beside a half written
//   temporary file;
// - SIGINT, SIGTERM and SIGHUP remove a named temporary file being written
//   before they end the process.
ProcessStart PrepareProcess();

}  // namespace kelvaro::platform
