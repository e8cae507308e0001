// A window start beside a running instance: handed over, taken over, or
// told why not.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "app/second_start.h"
#include "platform/instance_channel.h"
#include "platform/instance_lock.h"

namespace kelvaro::app {
namespace {

using namespace std::chrono_literals;
using platform::Handover;
using Clock = std::chrono::steady_clock;

TEST(SecondStartLine, SaysWhyAndHowManyPathsWereNotHandedOver) {
  struct Case {
    Handover outcome;
    size_t handed;
    size_t paths;
    std::string line;
  };
  const Case cases[] = {
      {Handover::Delivered, 3, 3, ""},
      {Handover::Delivered, 0, 0, ""},
      {Handover::NoListener, 0, 2,
       "another instance is running, but no window of it takes paths; nothing was handed over"},
      {Handover::NoListener, 0, 0,
       "another instance is running, but no window of it takes paths; it was not brought to the "
       "front"},
      {Handover::Unanswered, 0, 1,
       "the running window did not answer within 10 seconds; nothing was handed over"},
      {Handover::Refused, 4096, 5000,
       "the running window takes no more paths now; 904 of 5000 paths were not handed over"},
      {Handover::Dropped, 0, 1,
       "the running window ended the connection without taking the paths; nothing was handed "
       "over"},
  };
  for (const Case& c : cases) {
    SecondStart start;
    start.outcome = c.outcome;
    start.handed = c.handed;
    EXPECT_EQ(SecondStartLine(start, c.paths, 10s), c.line);
  }
}

class SecondStartTest : public ::testing::Test {
 protected:
  // The timing a test can wait for.
  const HandoverTiming timing{5000ms, 400ms, 10ms};
  const std::string title = "kelvaro second start test " + std::to_string(getpid());
};

TEST_F(SecondStartTest, WithNobodyHoldingTheLockTheStartTakesIt) {
  SecondStart start = HandToRunningWindow(title, {"/a.jpg"}, {}, timing);
  EXPECT_TRUE(start.lock.has_value());
  EXPECT_EQ(start.handed, 0u);
}

// The holder is a console run: it never listens. The start looks for a
// door no longer than its grace and keeps nothing of the lock.
TEST_F(SecondStartTest, BesideAnInstanceWithoutADoorTheStartGivesUpAfterItsGrace) {
  auto holder = platform::InstanceLock::Acquire(title);
  ASSERT_TRUE(holder);
  const auto started = Clock::now();
  const SecondStart start = HandToRunningWindow(title, {"/a.jpg"}, {}, timing);
  const auto took = Clock::now() - started;
  EXPECT_EQ(start.outcome, Handover::NoListener);
  EXPECT_FALSE(start.lock.has_value());
  EXPECT_GE(took, timing.doorGrace);
  EXPECT_LT(took, timing.wait);
}

// Two launches at the same moment: the second finds the lock taken before
// the first has opened its door. It tries again and its paths arrive.
TEST_F(SecondStartTest, AWindowThatOpensItsDoorLateStillGetsThePaths) {
  auto holder = platform::InstanceLock::Acquire(title);
  ASSERT_TRUE(holder);
  auto start = std::async(std::launch::async, [&] {
    return HandToRunningWindow(title, {"/late/a.jpg", "/late/b.jpg"}, {"tok", ""}, timing);
  });
  std::this_thread::sleep_for(150ms);
  const auto door = platform::InstanceListener::Listen(title);
  ASSERT_TRUE(door);
  std::vector<platform::Activation> raised;
  while (start.wait_for(0s) != std::future_status::ready) {
    pollfd watch{door->descriptor(), POLLIN, 0};
    poll(&watch, 1, 20);
    for (auto& activation : door->serve()) raised.push_back(activation);
  }
  const SecondStart result = start.get();
  EXPECT_EQ(result.outcome, Handover::Delivered);
  EXPECT_EQ(result.handed, 2u);
  EXPECT_FALSE(result.lock.has_value());
  EXPECT_EQ(door->takeWaiting(), (std::vector<std::string>{"/late/a.jpg", "/late/b.jpg"}));
  EXPECT_EQ(raised, (std::vector<platform::Activation>{{"tok", ""}}));
}

// The window ends while the start waits for its answer: the start takes
// the lock and opens the window itself, with its paths.
TEST_F(SecondStartTest, AWindowThatEndsMeanwhileLeavesTheLockToTheStart) {
  auto holder = platform::InstanceLock::Acquire(title);
  ASSERT_TRUE(holder);
  auto door = platform::InstanceListener::Listen(title);
  ASSERT_TRUE(door);
  auto start = std::async(std::launch::async,
                          [&] { return HandToRunningWindow(title, {"/a.jpg"}, {}, timing); });
  std::this_thread::sleep_for(200ms);
  door.reset();
  holder->release();
  const SecondStart result = start.get();
  EXPECT_TRUE(result.lock.has_value());
  EXPECT_EQ(result.handed, 0u);
}

// A window that never answers holds the start no longer than its wait.
TEST_F(SecondStartTest, AWindowThatNeverAnswersIsToldAfterTheWait) {
  auto holder = platform::InstanceLock::Acquire(title);
  ASSERT_TRUE(holder);
  const auto door = platform::InstanceListener::Listen(title);
  ASSERT_TRUE(door);
  const HandoverTiming shortWait{600ms, 400ms, 10ms};
  const auto started = Clock::now();
  const SecondStart result = HandToRunningWindow(title, {"/a.jpg"}, {}, shortWait);
  EXPECT_EQ(result.outcome, Handover::Unanswered);
  EXPECT_FALSE(result.lock.has_value());
  EXPECT_LT(Clock::now() - started, 5s);
}

}  // namespace
}  // namespace kelvaro::app
