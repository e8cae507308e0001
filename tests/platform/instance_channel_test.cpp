#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/instance_channel.h"
#include "support/temp_dir.h"

namespace kelvaro::platform {
namespace {

using namespace std::chrono_literals;
using State = HandedPathsRead::State;
using Batches = std::vector<std::vector<std::string>>;

std::string word(uint32_t value) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift & 0xff);
  return bytes;
}

std::string header(uint32_t count, uint32_t size) { return "KVP1" + word(count) + word(size); }

TEST(HandedPaths, RoundTripsPathsWithSpacesAndUtf8) {
  const std::vector<std::string> paths = {"/home/ann/My Photos/beach day.jpg",
                                          "/home/ann/Straße/ünïcödé 写真.jpg", "/", "relative/x"};
  const HandedPathsRead read = DecodeHandedPaths(EncodeHandedPaths(paths));
  EXPECT_EQ(read.state, State::Complete);
  EXPECT_EQ(read.paths, paths);

  const HandedPathsRead none = DecodeHandedPaths(EncodeHandedPaths({}));
  EXPECT_EQ(none.state, State::Complete);
  EXPECT_TRUE(none.paths.empty());
}

TEST(HandedPaths, EveryBeginningOfAMessageWaitsForTheRest) {
  const std::string message = EncodeHandedPaths({"/a.jpg", "/b c.jpg"});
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
  const Case cases[] = {
      {"another magic", "KVP2" + good.substr(4)},
      {"a wrong first byte", "X"},
      {"too many paths", header(kMaxHandedPaths + 1, 2 * (kMaxHandedPaths + 1))},
      {"too many bytes", header(1, kMaxHandedBytes + 1)},
      {"paths without bytes", header(1, 0)},
      {"bytes without paths", header(0, 4) + "abc" + '\0'},
      {"fewer bytes than the paths need", header(3, 5) + "abcd" + '\0'},
      {"an empty path", header(2, 4) + std::string("\0abc", 4)},
      {"no NUL after the last path", header(1, 4) + "abcd"},
      {"fewer paths than counted", header(3, 6) + std::string("abcd\0\0", 6)},
      {"more paths than counted", header(1, 4) + std::string("a\0b\0", 4)},
      {"bytes after the message", good + "x"},
      {"a second message", good + good},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeHandedPaths(c.bytes).state, State::Malformed) << c.what;
  }
}

// The program title gives the socket its name; each test has its own
// runtime folder and its own title, so nothing meets the fallback's socket
// of another test or of a real instance.
class InstanceChannel : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1); }
  void TearDown() override { std::filesystem::remove(fallbackSocket()); }

  std::string socketFile() const { return InstanceChannelPaths(title).front(); }
  std::string fallbackSocket() const { return InstanceChannelPaths(title).back(); }

  // Serves until the handover ends; what the listener took, message by message.
  Batches serveUntil(InstanceListener& listener, std::future<Handover>& handover) {
    Batches taken;
    while (handover.wait_for(0s) != std::future_status::ready) {
      pollfd watch{listener.descriptor(), POLLIN, 0};
      poll(&watch, 1, 50);
      listener.serve([&](std::vector<std::string> paths) { taken.push_back(std::move(paths)); });
    }
    return taken;
  }

  std::future<Handover> handOver(std::vector<std::string> paths,
                                 std::chrono::milliseconds wait = 5s) {
    return std::async(std::launch::async, [this, paths, wait] {
      return HandPathsToRunningInstance(title, paths, wait);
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

TEST_F(InstanceChannel, HandsPathsToTheListenerWhichAcknowledgesThem) {
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  EXPECT_EQ(listener->path(), runtime.path() + title + ".socket");

  const std::vector<std::string> paths = {"/photos/a b.jpg", "/photos/Ærø 海.jpg", "/photos/"};
  auto handover = handOver(paths);
  const Batches taken = serveUntil(*listener, handover);
  EXPECT_EQ(handover.get(), Handover::Delivered);
  EXPECT_EQ(taken, Batches{paths});

  // Without paths the message is empty: the window only raises itself.
  auto raise = handOver({});
  EXPECT_EQ(serveUntil(*listener, raise), Batches{{}});
  EXPECT_EQ(raise.get(), Handover::Delivered);
}

// The window may show a box while it takes the paths (a folder that is
// gone): the sender has its answer before that, and its socket, closed
// meanwhile, leaves nothing behind that would wake the listener again.
TEST_F(InstanceChannel, TheSenderHearsBeforeThePathsAreTakenAndLeavesNothingBehind) {
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  auto handover = handOver({"/gone/"});
  bool answeredFirst = false;
  for (int turn = 0; turn < 100 && !answeredFirst; ++turn) {
    pollfd watch{listener->descriptor(), POLLIN, 0};
    poll(&watch, 1, 50);
    listener->serve([&](std::vector<std::string>) {
      answeredFirst = handover.wait_for(5s) == std::future_status::ready;
    });
  }
  EXPECT_TRUE(answeredFirst);
  EXPECT_EQ(handover.get(), Handover::Delivered);
  pollfd watch{listener->descriptor(), POLLIN, 0};
  EXPECT_EQ(poll(&watch, 1, 100), 0) << "the listener is woken with nothing to serve";
}

TEST_F(InstanceChannel, ALongListGoesInSeveralMessagesInOrder) {
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  std::vector<std::string> paths;
  for (size_t k = 0; k < kMaxHandedPaths + 10; ++k) paths.push_back("/p/" + std::to_string(k));
  const std::string huge(300 * 1024, 'h');
  for (int k = 0; k < 4; ++k) paths.push_back("/" + huge + std::to_string(k));

  auto handover = handOver(paths, 20s);
  const Batches taken = serveUntil(*listener, handover);
  EXPECT_EQ(handover.get(), Handover::Delivered);
  std::vector<std::string> joined;
  for (const auto& batch : taken) joined.insert(joined.end(), batch.begin(), batch.end());
  EXPECT_EQ(joined, paths);
  EXPECT_GE(taken.size(), 3u);
}

TEST_F(InstanceChannel, WithoutAListenerTheHandoverEndsAtOnce) {
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(HandPathsToRunningInstance(title, {"/a.jpg"}, 5s), Handover::NoListener);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);

  // A socket file left by an instance that crashed answers nothing either.
  {
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketFile().copy(address.sun_path, sizeof(address.sun_path) - 1);
    ASSERT_EQ(bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    close(stale);
  }
  EXPECT_EQ(HandPathsToRunningInstance(title, {"/a.jpg"}, 5s), Handover::NoListener);

  // ...and a new instance takes its place.
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  EXPECT_EQ(listener->path(), socketFile());
  auto handover = handOver({"/b.jpg"});
  EXPECT_EQ(serveUntil(*listener, handover), Batches{{"/b.jpg"}});
  EXPECT_EQ(handover.get(), Handover::Delivered);
}

TEST_F(InstanceChannel, AListenerThatNeverServesLeavesTheSenderAfterItsWait) {
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(HandPathsToRunningInstance(title, {"/a.jpg"}, 300ms), Handover::Unanswered);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_GE(took, 250ms);
  EXPECT_LT(took, 2s);
}

TEST_F(InstanceChannel, MalformedAndOversizedMessagesAreDroppedUnanswered) {
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  const std::string messages[] = {
      header(kMaxHandedPaths + 1, 2 * (kMaxHandedPaths + 1)),
      header(1, kMaxHandedBytes + 1),
      "GET / HTTP/1.0\r\n\r\n",
      header(2, 4) + std::string("\0abc", 4),
      EncodeHandedPaths({"/a.jpg"}) + "trailing",
  };
  for (const std::string& message : messages) {
    const int peer = connectRaw(socketFile());
    ASSERT_EQ(send(peer, message.data(), message.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(message.size()));
    bool took = false;
    char answer = 0;
    ssize_t got = -1;
    // The listener closes the connection: the peer reads its end, no answer.
    for (int turn = 0; turn < 100; ++turn) {
      listener->serve([&](std::vector<std::string>) { took = true; });
      got = recv(peer, &answer, 1, MSG_DONTWAIT);
      if (got >= 0) break;
      usleep(10 * 1000);
    }
    EXPECT_EQ(got, 0) << message.size();
    EXPECT_FALSE(took);
    close(peer);
  }
}

TEST_F(InstanceChannel, SilentPeersNeitherBlockTheListenerNorShutOthersOut) {
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  std::vector<int> silent;
  for (size_t k = 0; k < kMaxWaitingPeers + 3; ++k) silent.push_back(connectRaw(socketFile()));
  // A peer that sends half a message and stops is as silent.
  const std::string half = EncodeHandedPaths({"/half.jpg"}).substr(0, 9);
  send(silent.back(), half.data(), half.size(), MSG_NOSIGNAL);

  const auto started = std::chrono::steady_clock::now();
  for (int turn = 0; turn < 20; ++turn) {
    listener->serve([](std::vector<std::string>) { ADD_FAILURE() << "nothing was sent whole"; });
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, 500ms);
  // The listener keeps a bounded number waiting: the first ones are let go.
  for (size_t k = 0; k < silent.size(); ++k) {
    char byte = 0;
    const bool closed = recv(silent[k], &byte, 1, MSG_DONTWAIT) == 0;
    EXPECT_EQ(closed, k < silent.size() - kMaxWaitingPeers) << k;
  }

  auto handover = handOver({"/c.jpg"});
  EXPECT_EQ(serveUntil(*listener, handover), Batches{{"/c.jpg"}});
  EXPECT_EQ(handover.get(), Handover::Delivered);
  for (int fd : silent) close(fd);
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
  EXPECT_EQ(serveUntil(*replacement, handover), Batches{{"/d.jpg"}});
  EXPECT_EQ(handover.get(), Handover::Delivered);
}

TEST_F(InstanceChannel, AFileThatIsNoSocketIsLeftAloneAndTheFallbackTaken) {
  const std::string blocker = runtime.write(title + ".socket", "keep me");
  const auto listener = InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  EXPECT_EQ(listener->path(), fallbackSocket());
  EXPECT_EQ(listener->path(), "/tmp/" + title + ".socket");
  EXPECT_TRUE(std::filesystem::is_regular_file(blocker));

  auto handover = handOver({"/e.jpg"});
  EXPECT_EQ(serveUntil(*listener, handover), Batches{{"/e.jpg"}});
  EXPECT_EQ(handover.get(), Handover::Delivered);
}

}  // namespace
}  // namespace kelvaro::platform
