// The monitors as Qt knows them, handed to the engine's placement rule.
#include "ui/screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <vector>

#include "config/text_utils.h"

int fit_to_screens(QWidget* window) {
  if (window == nullptr) return 0;
  std::vector<monitor_rect> monitors;
  const QScreen* primary = QGuiApplication::primaryScreen();
  auto add = [&monitors](const QScreen* screen) {
    const QRect g = screen->geometry();
    monitors.push_back({g.left(), g.top(), g.width(), g.height()});
  };
  // The primary screen goes first, so the placement rule receives it as the first monitor; every
  // other screen follows in Qt's order.
  if (primary != nullptr) add(primary);
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen != primary) add(screen);
  const QRect frame = window->frameGeometry();
  int top = frame.top();
  int left = frame.left();
  // Works on the frame geometry, so the title bar counts; when the rule returns 0, the window
  // stays where it is and 0 is returned.
  if (fit_window_to_monitors(monitors.data(), static_cast<int>(monitors.size()), frame.height(),
                             frame.width(), &top, &left) == 0)
    return 0;
  window->move(left, top);
  return 1;
}
