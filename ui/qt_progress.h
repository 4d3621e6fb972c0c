// The progress interface of the engines on real widgets: a progress bar, a
// label and one pass of the event loop. Pumping is throttled to about every
// 15 ms so that long loops stay fast while Abort still takes effect before
// the next item.
//
// Repaints follow the same throttle: the bar and the label always hold the
// latest value and text, and a change only schedules a repaint, which the
// next pump carries out together with every other pending one, so the last
// state is always shown. Only where no pump has painted for two intervals
// (a loop that does not pump) does a change repaint at once.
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
  // True when nothing was painted for two pump intervals (and restarts the
  // paint clock).
  bool repaint_due();

  QProgressBar* bar_;
  QLabel* label_;
  QElapsedTimer since_pump_;
  QElapsedTimer since_paint_;
};
