#pragma once
// One QApplication for the whole test program, made on first use, on the
// offscreen platform unless the environment chose another.
#include <QApplication>

namespace z3u70::testing {

inline QApplication& qtApp() {
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_qt";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return *app;
}

}  // namespace z3u70::testing
