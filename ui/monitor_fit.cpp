/*
 * Collects the screens' geometries, the primary screen first, and hands them with the window's
 * frame position and size to fit_window_to_monitors. The window is moved to the top and left that
 * function returns only when it reports 1.
 */
#include "ui/monitor_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <vector>

#include "config/text_utils.h"

int fit_dialog_to_monitors(QWidget* window) {
  std::vector<monitor_rect> monitors;
  QScreen* primary = QGuiApplication::primaryScreen();
  // With no primary screen, the list holds only the other screens.
  if (primary != nullptr) {
    const QRect g = primary->geometry();
    monitors.push_back({g.left(), g.top(), g.width(), g.height()});
  }
  for (QScreen* s : QGuiApplication::screens()) {
    if (s == primary) continue;
    const QRect g = s->geometry();
    monitors.push_back({g.left(), g.top(), g.width(), g.height()});
  }
  const QRect frame = window->frameGeometry();
  int top = frame.top(), left = frame.left();
  // Any result other than 1 leaves the window where it is.
  if (fit_window_to_monitors(monitors.data(), static_cast<int>(monitors.size()), frame.height(), frame.width(),
                             &top, &left) != 1)
    return 0;
  window->move(left, top);
  return 1;
}
