/*
 * Tests reading the time out of a startup notification id, and splitting a remove message into
 * pieces of twenty bytes.
 */
#include "platform/startup_notification.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kelvaro::platform {
namespace {

TEST(StartupIdTime, IsTheNumberAfterTheLastTimeMark) {
  struct Case {
    const char* id;
    std::optional<uint32_t> time;
  };
  // Only the number after the last _TIME counts. It must be digits up to the end, nonzero, and fit
  // in 32 bits, so 4294967295 is taken and 4294967296 is not.
  const Case cases[] = {
      {"kde-host;1700000000;123;4567_TIME88123", 88123u},
      {"gnome-shell-1234-host-firefox-0_TIME4294967295", 4294967295u},
      {"a_TIME1_TIME2", 2u},
      {"no-time-here", std::nullopt},
      {"ends_TIME", std::nullopt},
      {"_TIME12x", std::nullopt},
      {"_TIME4294967296", std::nullopt},  // beyond the server's 32 bits
      {"_TIME-5", std::nullopt},
      {"_TIME0", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(StartupIdTime(c.id), c.time) << c.id;
}

TEST(StartupRemovePieces, CarryTheMessageAndItsEndInPiecesOfTwenty) {
  const auto text = [](const std::vector<StartupMessagePiece>& pieces) {
    std::string joined;
    for (const auto& piece : pieces) joined.append(piece.data(), piece.size());
    return joined;
  };
  // "remove: ID=" is 11 bytes: an id of 8 ends exactly at 20 with its NUL.
  EXPECT_EQ(text(StartupRemovePieces("abcdefgh")), std::string("remove: ID=abcdefgh\0", 20));
  // Nine id bytes make 11 + 9 + 1 = 21 bytes, so a second piece follows, filled out with 19 NULs
  // to reach 40.
  EXPECT_EQ(text(StartupRemovePieces("abcdefghi")),
            std::string("remove: ID=abcdefghi\0", 21) + std::string(19, '\0'));
  // "x" needs 11 + 1 + 1 = 13 bytes, one piece; an id of 100 bytes needs 112, rounded up to six
  // pieces.
  EXPECT_EQ(StartupRemovePieces("x").size(), 1u);
  EXPECT_EQ(StartupRemovePieces(std::string(100, 'x')).size(), 6u);
}

}  // namespace
}  // namespace kelvaro::platform
