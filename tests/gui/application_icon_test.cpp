#include <gtest/gtest.h>

#include <QtGui/QImage>

#include "gui/application_icon.h"
#include "support/qt_test_application.h"

namespace kelvaro::gui {
namespace {

// The windows' icon is the program's mark at both compiled-in sizes, a
// drawing rather than an empty square.
TEST(ApplicationIcon, HoldsTheMarkAtMenuAndButtonSize) {
  support::testApplication();
  const QIcon icon = ApplicationIcon();
  const QList<QSize> sizes = icon.availableSizes();
  EXPECT_TRUE(sizes.contains(QSize(16, 16)));
  EXPECT_TRUE(sizes.contains(QSize(64, 64)));
  const QImage large = icon.pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32);
  int opaque = 0, clear = 0;
  for (int y = 0; y < large.height(); ++y) {
    for (int x = 0; x < large.width(); ++x) {
      const int alpha = qAlpha(large.pixel(x, y));
      opaque += alpha == 255;
      clear += alpha == 0;
    }
  }
  EXPECT_GT(opaque, 64 * 64 / 4);
  EXPECT_GT(clear, 0);
}

}  // namespace
}  // namespace kelvaro::gui
