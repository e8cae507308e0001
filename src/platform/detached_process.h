#pragma once
// Starts a program that lives on after this process ends (a browser, a file
// manager) and still learns how it ended.
#include <optional>
#include <string>
#include <vector>

#include "platform/file_descriptor.h"

namespace kelvaro::platform {

// The path that program names: itself when it holds a "/", else the first
// executable file of that name in the folders of PATH. Nothing when there
// is none.
std::optional<std::string> FindProgram(const std::string& program);

// Runs program (found by FindProgram) with arguments in a session of its
// own, with standard input on /dev/null, every signal at its default and
// none blocked, and standard output and error shared with this process.
// Nothing when the program is not found or cannot be started. Else a
// descriptor that becomes readable when the program has ended: one byte, 0
// when it ended with status 0, 1 otherwise; the end of the file without a
// byte when it could not be waited for. The program is not this process's
// child: it is never waited for here, and nothing stops it when this
// process ends.
std::optional<FileDescriptor> StartDetached(const std::string& program,
                                            const std::vector<std::string>& arguments);

// What the descriptor of StartDetached says, read without waiting: true when
// the program ended with status 0, false when it failed or could not be
// waited for, nothing while it still runs.
std::optional<bool> DetachedOutcome(const FileDescriptor& outcome);

}  // namespace kelvaro::platform
