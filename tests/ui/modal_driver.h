// Drives a modal window in a window test: a short repeating timer, started
// before the blocking call, waits for the modal window and hands it once to
// the test's action (which clicks or accepts it). The timer stops itself
// once the action ran, and dies with the driver.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace test {

class ModalDriver {
 public:
  explicit ModalDriver(std::function<void(QWidget*)> action) : action_(std::move(action)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible()) return;
      timer_.stop();
      ran_ = true;
      action_(modal);
    });
    timer_.start(10);
  }
  bool ran() const { return ran_; }

 private:
  std::function<void(QWidget*)> action_;
  QTimer timer_;
  bool ran_ = false;
};

}  // namespace test
