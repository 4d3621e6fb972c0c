// The program's entry: start-up order, single instance and the event loop.
#include <QApplication>
#include <cstdlib>

#include "ui/qt_messages.h"

int main(int argc, char** argv) {
  // Without a display (an unattended run on a headless machine) the program
  // runs on the offscreen platform.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
      std::getenv("QT_QPA_PLATFORM") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  app.setApplicationName(kMessageTitle);
  QtMessages messages;
  platform::set_user_messages(&messages);
  return 0;
}
