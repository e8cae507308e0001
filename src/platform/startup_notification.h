#pragma once
// The X11 startup notification protocol, as far as a running window needs
// it to come to the front for a later launch: the time the launcher put in
// the launch's startup id, and the message that ends the launch's feedback
// (the busy cursor) once the window has answered it.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvaro::platform {

// The X server time after the last "_TIME" of a startup id (the user's
// action that launched it), or nothing when it carries none.
std::optional<uint32_t> StartupIdTime(std::string_view startupId);

// The bytes of one client message of the protocol.
using StartupMessagePiece = std::array<char, 20>;

// "remove: ID=<startupId>" with its ending NUL byte, cut into the pieces
// that the client messages carry (the first of type
// _NET_STARTUP_INFO_BEGIN, the rest _NET_STARTUP_INFO), the last padded
// with NUL bytes. The id is one that IsActivationToken takes, which needs
// no quoting.
std::vector<StartupMessagePiece> StartupRemovePieces(std::string_view startupId);

}  // namespace kelvaro::platform
