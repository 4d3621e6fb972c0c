// A left click at a point of a widget, as the real press and release events.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace test {

inline void click_at(QWidget* target, QPointF at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

}  // namespace test
