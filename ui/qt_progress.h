// The progress interface of the engines on real widgets: a progress bar, a
// label and one pass of the event loop. Pumping is throttled to about every
// 15 ms so that long loops stay fast while Abort still takes effect before
// the next item.
//
// Repaints follow the same throttle: the bar and the label always hold the
// latest value and text, but they are painted at once at most every 15 ms;
// in between a change only schedules a repaint, which the next pass of the
// event loop carries out, so the last state is always shown.
#pragma once

#include <QElapsedTimer>

#include "platform/progress.h"

class QLabel;
class QProgressBar;

class QtProgress : public platform::Progress {
 public:
  // Either widget may be null.
  QtProgress(QProgressBar* bar, QLabel* label);
  void set_range(int minimum, int maximum) override;
  void set_position(int position) override;
  void set_label(const char* text) override;
  void get_label(char* out, std::size_t size) const override;
  void pump() override;

 private:
  // True when an immediate repaint is due (and restarts the repaint clock).
  bool repaint_due(QElapsedTimer& since);

  QProgressBar* bar_;
  QLabel* label_;
  QElapsedTimer since_pump_;
  QElapsedTimer since_bar_paint_;
  QElapsedTimer since_label_paint_;
};
