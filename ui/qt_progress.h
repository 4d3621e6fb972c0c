// The progress interface of the engines on real widgets: a progress bar, a
// label and one pass of the event loop. Pumping is throttled to about every
// 15 ms so that long loops stay fast while Abort still takes effect before
// the next item.
//
// Repaints follow the same throttle: a change of the label only schedules a
// repaint, which the next pump carries out together with every other
// pending one; a new bar position is handed to the bar at the next pump
// (setting it costs the bar a layout of its text), and at the latest when
// this progress ends. So the last state is always shown. Only where no pump
// has painted for two intervals (a loop that does not pump) does a change
// show at once.
#pragma once

#include <QElapsedTimer>

#include "platform/progress.h"

class QLabel;
class QProgressBar;

class QtProgress : public platform::Progress {
 public:
  // Either widget may be null.
  QtProgress(QProgressBar* bar, QLabel* label);
  ~QtProgress() override;
  void set_range(int minimum, int maximum) override;
  void set_position(int position) override;
  void set_label(const char* text) override;
  void get_label(char* out, std::size_t size) const override;
  void pump() override;

 private:
  // True when nothing was painted for two pump intervals (and restarts the
  // paint clock).
  bool repaint_due();
  // Hands a waiting position to the bar, unless the bar was set elsewhere
  // meanwhile.
  void show_position();

  QProgressBar* bar_;
  QLabel* label_;
  QElapsedTimer since_pump_;
  QElapsedTimer since_paint_;
  int shown_position_ = 0;     // the bar's value as this progress set it
  int waiting_position_ = 0;
  bool position_waits_ = false;
};
