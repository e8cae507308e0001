#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "engine/child_process.h"
#include "platform/instance_channel.h"
#include "platform/instance_lock.h"
#include "support/temp_dir.h"

namespace kelvaro::platform {
namespace {

using namespace std::chrono_literals;
using State = HandedPathsRead::State;
using Clock = std::chrono::steady_clock;

std::string word(uint32_t value) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift & 0xff);
  return bytes;
}

std::string header(uint32_t count, uint32_t size) { return "KVP2" + word(count) + word(size); }

// A message as a raw peer would write it: header, then payload.
std::string raw(uint32_t count, std::string_view payload) {
  return header(count, static_cast<uint32_t>(payload.size())) + std::string(payload);
}

TEST(HandedPaths, RoundTripsPathsWithSpacesAndUtf8AndTheLaunchTokens) {
  const std::vector<std::string> paths = {"/home/ann/My Photos/beach day.jpg",
                                          "/home/ann/Straße/ünïcödé 写真.jpg", "/", "/a b/"};
  const Activation activation{"wl-token_42", "host;1;2_TIME1234"};
  const HandedPathsRead read = DecodeHandedPaths(EncodeHandedPaths(paths, activation));
  EXPECT_EQ(read.state, State::Complete);
  EXPECT_EQ(read.paths, paths);
  EXPECT_EQ(read.activation, activation);

  const HandedPathsRead none = DecodeHandedPaths(EncodeHandedPaths({}));
  EXPECT_EQ(none.state, State::Complete);
  EXPECT_TRUE(none.paths.empty());
  EXPECT_EQ(none.activation, Activation{});
}

TEST(HandedPaths, EveryBeginningOfAMessageWaitsForTheRest) {
  const std::string message = EncodeHandedPaths({"/a.jpg", "/b c.jpg"}, {"t", "s"});
  for (size_t size = 0; size < message.size(); ++size) {
    EXPECT_EQ(DecodeHandedPaths(message.substr(0, size)).state, State::Incomplete) << size;
  }
}

TEST(HandedPaths, RefusesWhatIsNoMessageOrBeyondTheLimits) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::string good = EncodeHandedPaths({"/a.jpg"});
  const std::string longToken(kMaxActivationBytes + 1, 't');
  const Case cases[] = {
      {"another magic", "KVP3" + good.substr(4)},
      {"the magic of an older program", "KVP1" + good.substr(4)},
      {"a wrong first byte", "X"},
      {"too many paths", header(kMaxHandedPaths + 1, 2 + 2 * (kMaxHandedPaths + 1))},
      {"too many bytes", header(1, kMaxHandedBytes + 1)},
      {"no room for the tokens", raw(0, std::string_view("\0", 1))},
      {"fewer bytes than the paths need", raw(3, std::string_view("\0\0/abc\0", 7))},
      {"an empty path", raw(2, std::string_view("\0\0\0/abc\0", 8))},
      {"a relative path", raw(1, std::string_view("\0\0a.jpg\0", 8))},
      {"a NUL byte inside a path", raw(1, std::string_view("\0\0/a\0b.jpg\0", 11))},
      {"no NUL after the last path", raw(1, std::string_view("\0\0/abcd", 7))},
      {"fewer paths than counted", raw(3, std::string_view("\0\0/abcd\0/x\0", 11))},
      {"more paths than counted", raw(1, std::string_view("\0\0/a\0/b\0", 8))},
      {"a token with a space", raw(0, std::string_view("a b\0\0", 5))},
      {"a startup id with a control byte", raw(0, std::string_view("\0a\x01\0", 4))},
      {"a token too long", raw(0, longToken + std::string("\0\0", 2))},
      {"bytes after the message", good + "x"},
      {"a second message", good + good},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeHandedPaths(c.bytes).state, State::Malformed) << c.what;
  }
}

TEST(HandedPaths, TheLaunchTokensAreTakenOnlyWhenTheyAreTokens) {
  struct Case {
    const char* token;
    const char* startupId;
    Activation taken;
  };
  const std::string longToken(kMaxActivationBytes + 1, 'x');
  const Case cases[] = {
      {nullptr, nullptr, {}},
      {"wl:abc-123", "kde;host;4;5_TIME99", {"wl:abc-123", "kde;host;4;5_TIME99"}},
      {"", "id_TIME1", {"", "id_TIME1"}},
      {"with space", "with\"quote", {}},
      {"back\\slash", "tab\there", {}},
      {longToken.c_str(), "ok", {"", "ok"}},
  };
  for (const Case& c : cases) {
    if (c.token) setenv("XDG_ACTIVATION_TOKEN", c.token, 1);
    else unsetenv("XDG_ACTIVATION_TOKEN");
    if (c.startupId) setenv("DESKTOP_STARTUP_ID", c.startupId, 1);
    else unsetenv("DESKTOP_STARTUP_ID");
    EXPECT_EQ(LaunchActivation(), c.taken) << (c.token ? c.token : "none");
  }
  unsetenv("XDG_ACTIVATION_TOKEN");
  unsetenv("DESKTOP_STARTUP_ID");
}

// What a listener took while it was served.
struct Served {
  std::vector<std::string> paths;
  std::vector<Activation> messages;  // one for each message taken
};

// The program title gives the socket its name; each test has its own
// runtime folder and its own title, so nothing meets the fallback's socket
// of another test or of a real instance.
class InstanceChannel : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1); }
  void TearDown() override { std::filesystem::remove(fallbackSocket()); }

  std::string socketFile() const { return InstanceChannelPaths(title).front(); }
  std::string fallbackSocket() const { return InstanceChannelPaths(title).back(); }

  static void serveOnce(InstanceListener& listener, Served& served) {
    pollfd watch{listener.descriptor(), POLLIN, 0};
    poll(&watch, 1, 50);
    for (Activation& activation : listener.serve()) served.messages.push_back(activation);
    for (std::string& path : listener.takeWaiting()) served.paths.push_back(std::move(path));
  }

  // Serves until every handover given has ended, taking what waits.
  template <typename Future>
  static Served serveUntil(InstanceListener& listener, std::vector<Future>& handovers) {
    Served served;
    const auto done = [&] {
      for (auto& handover : handovers) {
        if (handover.wait_for(0s) != std::future_status::ready) return false;
      }
      return true;
    };
    while (!done()) serveOnce(listener, served);
    return served;
  }
  static Served serveUntil(InstanceListener& listener, std::future<HandoverResult>& handover) {
    std::vector<std::future<HandoverResult>> one;
    one.push_back(std::move(handover));
    Served served = serveUntil(listener, one);
    handover = std::move(one.front());
    return served;
  }

  std::future<HandoverResult> handOver(std::vector<std::string> paths,
                                       std::chrono::milliseconds wait = 5s,
                                       Activation activation = {}) {
    return std::async(std::launch::async, [this, paths, wait, activation] {
      return HandPathsToRunningInstance(title, paths, activation, Clock::now() + wait);
    });
  }

  // A socket connected to path by hand, as any local program could.
  static int connectRaw(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    EXPECT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    return fd;
  }

  support::TempDir runtime{"channel"};
  const std::string title = "kelvaro channel test " + std::to_string(getpid());
};

TEST_F(InstanceChannel, HandsPathsAndTheLaunchToTheListenerWhichAcknowledgesThem) {
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  EXPECT_EQ(listener->path(), runtime.path() + title + ".socket");

  const std::vector<std::string> paths = {"/photos/a b.jpg", "/photos/Ærø 海.jpg", "/photos/"};
  const Activation launch{"token-1", "id_TIME77"};
  auto handover = handOver(paths, 5s, launch);
  const Served served = serveUntil(*listener, handover);
  const HandoverResult result = handover.get();
  EXPECT_EQ(result.outcome, Handover::Delivered);
  EXPECT_EQ(result.handed, paths.size());
  EXPECT_EQ(served.paths, paths);
  EXPECT_EQ(served.messages, std::vector<Activation>{launch});

  // Without paths the message only asks the window to come to the front.
  auto raise = handOver({});
  const Served raised = serveUntil(*listener, raise);
  EXPECT_EQ(raise.get().outcome, Handover::Delivered);
  EXPECT_TRUE(raised.paths.empty());
  EXPECT_EQ(raised.messages.size(), 1u);
}

// The window may be in a box when paths come: the sender has its answer as
// soon as they wait in the listener, and its socket, closed meanwhile,
// leaves nothing behind that would wake the listener again.
TEST_F(InstanceChannel, TheSenderHearsOnceItsPathsWaitAndLeavesNothingBehind) {
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  auto handover = handOver({"/gone/"});
  for (int turn = 0; turn < 100 && listener->waitingPaths() == 0; ++turn) {
    pollfd watch{listener->descriptor(), POLLIN, 0};
    poll(&watch, 1, 50);
    listener->serve();
  }
  ASSERT_EQ(listener->waitingPaths(), 1u);
  EXPECT_EQ(handover.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(handover.get().outcome, Handover::Delivered);
  pollfd watch{listener->descriptor(), POLLIN, 0};
  EXPECT_EQ(poll(&watch, 1, 100), 0) << "the listener is woken with nothing to serve";
  EXPECT_EQ(listener->takeWaiting(), std::vector<std::string>{"/gone/"});
  EXPECT_EQ(listener->waitingPaths(), 0u);
}

TEST_F(InstanceChannel, ALongListGoesInSeveralMessagesInOrder) {
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  std::vector<std::string> paths;
  for (size_t k = 0; k < kMaxHandedPaths + 10; ++k) paths.push_back("/p/" + std::to_string(k));
  const std::string huge(300 * 1024, 'h');
  for (int k = 0; k < 4; ++k) paths.push_back("/" + huge + std::to_string(k));

  auto handover = handOver(paths, 20s, {"t", "s"});
  const Served served = serveUntil(*listener, handover);
  const HandoverResult result = handover.get();
  EXPECT_EQ(result.outcome, Handover::Delivered);
  EXPECT_EQ(result.handed, paths.size());
  EXPECT_EQ(served.paths, paths);
  ASSERT_GE(served.messages.size(), 3u);
  // The launch goes with the first message alone: the window comes to the
  // front once for it.
  EXPECT_EQ(served.messages.front(), (Activation{"t", "s"}));
  EXPECT_EQ(served.messages.back(), Activation{});
}

// Thirty launches at once used to lose paths: the listener let the oldest
// waiting peer go beyond eight. Far more than it reads at once all arrive.
TEST_F(InstanceChannel, ManySendersAtOnceAllArrive) {
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  std::vector<std::future<HandoverResult>> handovers;
  std::vector<std::string> sent;
  for (size_t k = 0; k < 2 * kMaxWaitingPeers + 30; ++k) {
    sent.push_back("/photos/" + std::to_string(k) + ".jpg");
    handovers.push_back(handOver({sent.back()}, 30s));
  }
  Served served = serveUntil(*listener, handovers);
  for (auto& handover : handovers) {
    const HandoverResult result = handover.get();
    EXPECT_EQ(result.outcome, Handover::Delivered);
    EXPECT_EQ(result.handed, 1u);
  }
  std::sort(served.paths.begin(), served.paths.end());
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(served.paths, sent);
}

TEST_F(InstanceChannel, AFullWaitingRoomRefusesTheMessageThatDoesNotFit) {
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  std::vector<std::string> fill;
  for (size_t k = 0; k < kMaxWaitingPaths - 1; ++k) fill.push_back("/f/" + std::to_string(k));
  // The window is busy: it serves the door but takes nothing.
  const auto serveBusy = [&](std::future<HandoverResult>& handover) {
    std::vector<Activation> taken;
    while (handover.wait_for(0s) != std::future_status::ready) {
      pollfd watch{listener->descriptor(), POLLIN, 0};
      poll(&watch, 1, 50);
      for (Activation& activation : listener->serve()) taken.push_back(activation);
    }
    return taken;
  };
  auto filling = handOver(fill, 30s);
  serveBusy(filling);
  EXPECT_EQ(filling.get().outcome, Handover::Delivered);
  ASSERT_EQ(listener->waitingPaths(), kMaxWaitingPaths - 1);

  // A message of two paths where one place is left is refused whole, and
  // the sender hears that none of its paths was taken.
  auto refused = handOver({"/last.jpg", "/over.jpg"}, 10s);
  EXPECT_TRUE(serveBusy(refused).empty());
  const HandoverResult result = refused.get();
  EXPECT_EQ(result.outcome, Handover::Refused);
  EXPECT_EQ(result.handed, 0u);
  EXPECT_EQ(listener->takeWaiting(), fill);

  // Once the window has taken what waited, the room is free again.
  auto later = handOver({"/later.jpg"});
  EXPECT_EQ(serveUntil(*listener, later).paths, std::vector<std::string>{"/later.jpg"});
  EXPECT_EQ(later.get().outcome, Handover::Delivered);
}

TEST_F(InstanceChannel, WithoutAListenerTheHandoverEndsAtOnce) {
  const auto started = Clock::now();
  EXPECT_EQ(HandPathsToRunningInstance(title, {"/a.jpg"}, {}, Clock::now() + 5s).outcome,
            Handover::NoListener);
  EXPECT_LT(Clock::now() - started, 1s);

  // A socket file left by an instance that crashed answers nothing either.
  {
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketFile().copy(address.sun_path, sizeof(address.sun_path) - 1);
    ASSERT_EQ(bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    close(stale);
  }
  EXPECT_EQ(HandPathsToRunningInstance(title, {"/a.jpg"}, {}, Clock::now() + 5s).outcome,
            Handover::NoListener);

  // ...and a new instance takes its place.
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  EXPECT_EQ(listener->path(), socketFile());
  auto handover = handOver({"/b.jpg"});
  EXPECT_EQ(serveUntil(*listener, handover).paths, std::vector<std::string>{"/b.jpg"});
  EXPECT_EQ(handover.get().outcome, Handover::Delivered);
}

TEST_F(InstanceChannel, AListenerThatNeverServesLeavesTheSenderAfterItsWait) {
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  const auto started = Clock::now();
  EXPECT_EQ(HandPathsToRunningInstance(title, {"/a.jpg"}, {}, Clock::now() + 300ms).outcome,
            Handover::Unanswered);
  const auto took = Clock::now() - started;
  EXPECT_GE(took, 250ms);
  EXPECT_LT(took, 2s);
}

// A window that ends closes its door with senders in it: they hear that
// the connection ended, not that their paths were taken.
TEST_F(InstanceChannel, AListenerThatGoesLeavesItsSendersDropped) {
  auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  auto handover = handOver({"/a.jpg"});
  std::this_thread::sleep_for(100ms);
  listener.reset();
  EXPECT_EQ(handover.get().outcome, Handover::Dropped);
}

TEST_F(InstanceChannel, MalformedAndOversizedMessagesAreDroppedUnanswered) {
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  const std::string messages[] = {
      header(kMaxHandedPaths + 1, 2 * (kMaxHandedPaths + 1)),
      header(1, kMaxHandedBytes + 1),
      "GET / HTTP/1.0\r\n\r\n",
      "KVP1" + word(1) + word(7) + std::string("/a.jpg\0", 7),
      raw(1, std::string_view("\0\0/a\0b\0", 8)),
      raw(1, std::string_view("\0\0relative.jpg\0", 15)),
      EncodeHandedPaths({"/a.jpg"}) + "trailing",
  };
  for (const std::string& message : messages) {
    const int peer = connectRaw(socketFile());
    ASSERT_EQ(send(peer, message.data(), message.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(message.size()));
    char answer = 0;
    ssize_t got = -1;
    // The listener closes the connection: the peer reads its end, no answer.
    for (int turn = 0; turn < 100; ++turn) {
      EXPECT_TRUE(listener->serve().empty());
      got = recv(peer, &answer, 1, MSG_DONTWAIT);
      if (got >= 0) break;
      usleep(10 * 1000);
    }
    EXPECT_EQ(got, 0) << message.size();
    EXPECT_EQ(listener->waitingPaths(), 0u);
    close(peer);
  }
}

// A sender that gave up before its answer has said that its paths were not
// taken: the window does not take them either.
TEST_F(InstanceChannel, ASenderGoneBeforeItsAnswerLeavesNoPaths) {
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  const int peer = connectRaw(socketFile());
  const std::string message = EncodeHandedPaths({"/late.jpg"});
  ASSERT_EQ(send(peer, message.data(), message.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(message.size()));
  close(peer);
  for (int turn = 0; turn < 10; ++turn) EXPECT_TRUE(listener->serve().empty());
  EXPECT_EQ(listener->waitingPaths(), 0u);
}

// Silent peers take places, but never for long: the listener reads from a
// bounded number at once, is not woken over and over by the queue behind
// them, and lets them go after kPeerPatience, when the queue moves on.
TEST_F(InstanceChannel, SilentPeersNeitherWakeTheListenerNorShutOthersOutForLong) {
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  std::vector<int> silent;
  for (size_t k = 0; k < kMaxWaitingPeers + 3; ++k) silent.push_back(connectRaw(socketFile()));
  // A peer that sends half a message and stops is as silent.
  const std::string half = EncodeHandedPaths({"/half.jpg"}).substr(0, 9);
  send(silent.front(), half.data(), half.size(), MSG_NOSIGNAL);
  for (int turn = 0; turn < 20; ++turn) EXPECT_TRUE(listener->serve().empty());
  pollfd watch{listener->descriptor(), POLLIN, 0};
  EXPECT_EQ(poll(&watch, 1, 200), 0) << "woken with every place taken";

  const auto started = Clock::now();
  auto handover = handOver({"/c.jpg"}, 30s);
  EXPECT_EQ(serveUntil(*listener, handover).paths, std::vector<std::string>{"/c.jpg"});
  EXPECT_EQ(handover.get().outcome, Handover::Delivered);
  EXPECT_GE(Clock::now() - started, kPeerPatience - 1s);
  // The first ones were let go: their connection has ended.
  char byte = 0;
  EXPECT_EQ(recv(silent.front(), &byte, 1, MSG_DONTWAIT), 0);
  for (int fd : silent) close(fd);
}

// A window busy for longer than kPeerPatience (a large folder added) has
// not heard the peers whose messages wait unread, more of them than one
// serve reads: it takes every message.
TEST_F(InstanceChannel, PeersThatSpokeWhileTheWindowWasBusyAreNotTakenForSilent) {
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  std::vector<int> peers;
  for (int k = 0; k < 40; ++k) peers.push_back(connectRaw(socketFile()));
  for (int turn = 0; turn < 10; ++turn) listener->serve();  // accepted, nothing sent yet
  for (size_t k = 0; k < peers.size(); ++k) {
    const std::string message = EncodeHandedPaths({"/busy/" + std::to_string(k)});
    ASSERT_EQ(send(peers[k], message.data(), message.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(message.size()));
  }
  std::this_thread::sleep_for(kPeerPatience + 500ms);
  size_t taken = 0;
  for (int turn = 0; turn < 20; ++turn) taken += listener->serve().size();
  EXPECT_EQ(taken, peers.size());
  EXPECT_EQ(listener->takeWaiting().size(), peers.size());
  for (const int peer : peers) {
    char answer = 0;
    EXPECT_EQ(recv(peer, &answer, 1, MSG_DONTWAIT), 1);
    EXPECT_EQ(answer, kHandedPathsTaken);
    close(peer);
  }
}

TEST_F(InstanceChannel, TheSocketFileGoesWithTheListenerButNotAReplacement) {
  const std::string path = socketFile();
  InstanceListener::Listen(title).reset();
  EXPECT_FALSE(std::filesystem::exists(path));

  // The lock was let go before the window ended, and a new instance bound
  // its own socket: the old listener leaves that one alone.
  auto old = InstanceListener::Listen(title);
  ASSERT_TRUE(old);
  const auto replacement = InstanceListener::Listen(title);
  ASSERT_TRUE(replacement);
  old.reset();
  EXPECT_TRUE(std::filesystem::is_socket(path));
  auto handover = handOver({"/d.jpg"});
  EXPECT_EQ(serveUntil(*replacement, handover).paths, std::vector<std::string>{"/d.jpg"});
  EXPECT_EQ(handover.get().outcome, Handover::Delivered);
}

TEST_F(InstanceChannel, AFileThatIsNoSocketIsLeftAloneAndTheFallbackTaken) {
  const std::string blocker = runtime.write(title + ".socket", "keep me");
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  EXPECT_EQ(listener->path(), fallbackSocket());
  EXPECT_EQ(listener->path(),
            "/tmp/kelvaro-" + std::to_string(geteuid()) + "/" + title + ".socket");
  EXPECT_TRUE(std::filesystem::is_regular_file(blocker));

  auto handover = handOver({"/e.jpg"});
  EXPECT_EQ(serveUntil(*listener, handover).paths, std::vector<std::string>{"/e.jpg"});
  EXPECT_EQ(handover.get().outcome, Handover::Delivered);
}

// Another user's socket in the user's folder (root may put one there) is
// neither replaced by the window nor connected to by a start. The test
// runs as root; the user is a child that gives root up.
TEST_F(InstanceChannel, ASocketOfAnotherUserIsNeitherReplacedNorUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to stand for another user";
  const support::TempDir users("users");
  const std::string folder = users.path() + "run/";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(chown(users.path().c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  std::filesystem::remove_all("/tmp/kelvaro-65534");
  // Root's socket, open to anyone, where the user's window would put its own.
  const std::string planted = folder + title + ".socket";
  const int others = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  planted.copy(address.sun_path, sizeof(address.sun_path) - 1);
  ASSERT_EQ(bind(others, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(others, 8), 0);
  ASSERT_EQ(chmod(planted.c_str(), 0666), 0);
  struct stat before {};
  ASSERT_EQ(lstat(planted.c_str(), &before), 0);

  const auto result = support::inChild([&] {
    support::becomeUnprivileged();
    const bool notUsed =
        HandPathsToRunningInstance(title, {"/a.jpg"}, {}, Clock::now() + 2s).outcome ==
        Handover::NoListener;
    const auto own = InstanceListener::Listen(title);
    return notUsed && own && own->path() != planted;
  });
  EXPECT_EQ(result, support::ChildResult::True);
  struct stat after {};
  ASSERT_EQ(lstat(planted.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "another user's socket was replaced";
  EXPECT_LT(accept(others, nullptr, nullptr), 0) << "a start connected to another user's socket";
  close(others);
  std::filesystem::remove_all("/tmp/kelvaro-65534");
}

}  // namespace
}  // namespace kelvaro::platform
