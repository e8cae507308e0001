#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <unistd.h>

#include "gui/handed_paths.h"
#include "platform/instance_channel.h"
#include "window_fixture.h"

namespace kelvaro::gui {
namespace {

using namespace std::chrono_literals;

class HandedPathsTest : public WindowTest {
 protected:
  HandedPathsTest() : WindowTest("handed") {}

  // A second start's handover, served by the event loop as the window's is.
  platform::Handover handOver(const std::vector<std::string>& paths) {
    auto handover = std::async(std::launch::async, [this, paths] {
      return platform::HandPathsToRunningInstance(title, paths, 5s);
    });
    while (handover.wait_for(0s) != std::future_status::ready) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return handover.get();
  }

  const std::string title = "kelvaro handed paths test " + std::to_string(getpid());
};

TEST_F(HandedPathsTest, AMinimisedWindowTakesTheHandoverAndComesBack) {
  const auto listener = platform::InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  MainWindow& w = open();
  const HandedPathsReceiver receiver(*listener, w);

  for (const std::vector<std::string>& paths :
       {std::vector<std::string>{dir.write("a b.jpg", "not a photo")}, {}}) {
    w.showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.isMinimized());
    EXPECT_EQ(handOver(paths), platform::Handover::Delivered);
    EXPECT_FALSE(w.isMinimized());
    EXPECT_TRUE(w.isVisible());
  }
}

}  // namespace
}  // namespace kelvaro::gui
