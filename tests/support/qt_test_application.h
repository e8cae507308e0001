#pragma once
// The one application object the widget tests share. Created on first use,
// on the test thread, with the offscreen platform unless the environment
// names another; never destroyed, as Qt expects of the last object standing.
#include <cstdlib>

#include <QtWidgets/QApplication>

namespace support {

inline QApplication& testApplication() {
  static QApplication* application = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "test_gui";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return *application;
}

}  // namespace support
