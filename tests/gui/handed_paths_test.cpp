#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QDialog>
#include <QtCore/QAbstractItemModel>

#include <unistd.h>

#include "gui/handed_paths.h"
#include "gui/input_list_view.h"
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
      return platform::HandPathsToRunningInstance(title, paths, {},
                                                  std::chrono::steady_clock::now() + 5s);
    });
    while (handover.wait_for(0s) != std::future_status::ready) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return handover.get().outcome;
  }

  // Lets the event loop turn for a while: long enough for a window that
  // waited to look again.
  static void turnFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
  }

  int rows() const { return window->fileList()->model()->rowCount(); }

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

// A stream of starts naming missing folders used to open a warning box
// each, inside the box before, until the window crashed. While a box is
// open the starts are answered and their paths wait; once it closes they
// are added together, and the missing folders are counted in the status
// line, never told in a box each.
TEST_F(HandedPathsTest, PathsWaitWhileABoxIsOpenAndMissingFoldersAreCountedTogether) {
  const auto listener = platform::InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  MainWindow& w = open();
  const HandedPathsReceiver receiver(*listener, w);
  const std::string photo = dir.write("photo.jpg", "\xFF\xD8\xFF photo bytes");

  QDialog box(&w);
  box.setModal(true);
  box.open();
  QCoreApplication::processEvents();
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(handOver({dir.path() + "gone" + std::to_string(k) + "/"}),
              platform::Handover::Delivered);
  }
  EXPECT_EQ(handOver({photo}), platform::Handover::Delivered);
  turnFor(400);
  EXPECT_EQ(rows(), 0);
  EXPECT_TRUE(dialogs.messages().empty());

  box.close();
  turnFor(400);
  EXPECT_EQ(rows(), 1);
  EXPECT_TRUE(dialogs.messages().empty());
  EXPECT_EQ(w.statusText(), "1 added, 3 skipped: not found");
}

TEST_F(HandedPathsTest, PathsHandedDuringARunWaitForItsEnd) {
  const auto listener = platform::InstanceListener::Listen(title);
  ASSERT_TRUE(listener);
  MainWindow& w = open();
  const HandedPathsReceiver receiver(*listener, w);
  const std::string photo = dir.write("during.jpg", "\xFF\xD8\xFF photo bytes");

  w.setConverting(true);
  EXPECT_EQ(handOver({photo}), platform::Handover::Delivered);
  turnFor(400);
  EXPECT_EQ(rows(), 0);
  EXPECT_EQ(listener->waitingPaths(), 1u);

  w.setConverting(false);
  turnFor(400);
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(listener->waitingPaths(), 0u);
}

}  // namespace
}  // namespace kelvaro::gui
