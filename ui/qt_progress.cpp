#include "ui/qt_progress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <cstring>

#include "ui/text_convert.h"

namespace {
constexpr int kPumpIntervalMs = 15;
}

QtProgress::QtProgress(QProgressBar* bar, QLabel* label) : bar_(bar), label_(label) {
  since_pump_.start();
  since_paint_.invalidate();
}

bool QtProgress::repaint_due() {
  if (since_paint_.isValid() && since_paint_.elapsed() < 2 * kPumpIntervalMs) return false;
  since_paint_.start();
  return true;
}

void QtProgress::set_range(int minimum, int maximum) {
  if (bar_ == nullptr) return;
  // A new range is the start of a stretch of work: it shows at once.
  bar_->setRange(minimum, maximum);
  bar_->setValue(minimum);
}

void QtProgress::set_position(int position) {
  if (bar_ == nullptr || bar_->value() == position) return;
  if (repaint_due()) {
    bar_->setValue(position);
    return;
  }
  // QProgressBar paints at once whenever the change is visible; with its
  // updates held the new value only schedules a repaint.
  bar_->setUpdatesEnabled(false);
  bar_->setValue(position);
  bar_->setUpdatesEnabled(true);
}

void QtProgress::set_label(const char* text) {
  if (label_ == nullptr) return;
  label_->setText(from_cp932(text));
  if (repaint_due()) label_->repaint();
}

void QtProgress::get_label(char* out, std::size_t size) const {
  if (size == 0) return;
  std::string text = label_ ? to_cp932(label_->text()) : std::string();
  if (text.size() >= size) text.resize(size - 1);
  std::memcpy(out, text.c_str(), text.size() + 1);
}

void QtProgress::pump() {
  if (since_pump_.elapsed() < kPumpIntervalMs) return;
  QCoreApplication::processEvents();
  since_pump_.restart();
  since_paint_.start();
}
