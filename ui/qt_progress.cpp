#include "ui/qt_progress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <cstring>

#include "ui/text_convert.h"

namespace {
constexpr int kPumpIntervalMs = 15;
}

QtProgress::QtProgress(QProgressBar* bar, QLabel* label)
    : bar_(bar), label_(label), shown_position_(bar != nullptr ? bar->value() : 0) {
  since_pump_.start();
  since_paint_.invalidate();
}

bool QtProgress::repaint_due() {
  if (since_paint_.isValid() && since_paint_.elapsed() < 2 * kPumpIntervalMs) return false;
  since_paint_.start();
  return true;
}

QtProgress::~QtProgress() { show_position(); }

void QtProgress::set_range(int minimum, int maximum) {
  if (bar_ == nullptr) return;
  // A new range is the start of a stretch of work: it shows at once.
  position_waits_ = false;
  bar_->setRange(minimum, maximum);
  bar_->setValue(minimum);
  shown_position_ = bar_->value();
}

void QtProgress::set_position(int position) {
  if (bar_ == nullptr) return;
  waiting_position_ = position;
  position_waits_ = true;
  // The ends of the range (a stretch of work done, the bar put back) show at
  // once: no pump may follow them.
  const bool end = position <= bar_->minimum() || position >= bar_->maximum();
  if (repaint_due() || end) show_position();
}

void QtProgress::show_position() {
  if (!position_waits_) return;
  position_waits_ = false;
  if (bar_->value() != shown_position_) return;
  bar_->setValue(waiting_position_);
  shown_position_ = bar_->value();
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
  show_position();
  QCoreApplication::processEvents();
  since_pump_.restart();
  since_paint_.start();
}
