#include "ui/monitor_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <vector>

#include "config/text_utils.h"

void fit_to_monitors(QWidget* window) {
  std::vector<monitor_rect> monitors;
  const QScreen* primary = QGuiApplication::primaryScreen();
  auto add = [&](const QScreen* screen) {
    const QRect g = screen->geometry();
    monitors.push_back({g.left(), g.top(), g.width(), g.height()});
  };
  if (primary != nullptr) add(primary);
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen != primary) add(screen);
  int top = window->y();
  int left = window->x();
  if (fit_window_to_monitors(monitors.data(), static_cast<int>(monitors.size()), window->height(), window->width(),
                             &top, &left) == 1)
    window->move(left, top);
}
