#pragma once
#include <string>

namespace kelvaro::platform {

// The folder of the running executable, with a trailing "/".
std::string ProgramFolder();
// The current working folder, with a trailing "/"; empty when it cannot be
// named (it was removed, or its path is too long).
std::string WorkingFolder();
// The executable's file name without its extension ("kelvaro").
std::string ProgramFileStem();
// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; with a
// trailing "/". Empty when neither can be found.
std::string ApplicationDataFolder();
// $XDG_STATE_HOME when it is an absolute path, else $HOME/.local/state; with
// a trailing "/". Empty when neither can be found.
std::string StateFolder();

}  // namespace kelvaro::platform
