/*
 * Reads the launch time from a startup id, and cuts the protocol's removal message into fixed
 * 20-byte client-message pieces.
 */
#include "platform/startup_notification.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace kelvaro::platform {

std::optional<uint32_t> StartupIdTime(std::string_view startupId) {
  const size_t mark = startupId.rfind("_TIME");
  if (mark == std::string_view::npos) return std::nullopt;
  // Skips the five letters of "_TIME": for "app_TIME1234" the digits are "1234".
  const std::string_view digits = startupId.substr(mark + 5);
  uint32_t time = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), time);
  // The time ends the id; zero is X11's "now", which no launcher records.
  if (error != std::errc() || end != digits.data() + digits.size() || time == 0) {
    return std::nullopt;
  }
  return time;
}

std::vector<StartupMessagePiece> StartupRemovePieces(std::string_view startupId) {
  std::string message = "remove: ID=" + std::string(startupId);
  message += '\0';
  std::vector<StartupMessagePiece> pieces;
  // Steps 20 bytes at a time: a 25-byte message with its NUL gives two pieces, the second holding
  // 5 bytes and 15 NUL bytes of padding.
  for (size_t at = 0; at < message.size(); at += StartupMessagePiece{}.size()) {
    StartupMessagePiece piece{};
    const size_t count = std::min(piece.size(), message.size() - at);
    std::copy_n(message.begin() + static_cast<ptrdiff_t>(at), count, piece.begin());
    pieces.push_back(piece);
  }
  return pieces;
}

}  // namespace kelvaro::platform
