// The small window interface that the engines report through: a progress
// bar, a label and one pump of the message queue. The engines never see a
// window; the desktop interface implements this with its widgets, tests with
// a recording fake.
#pragma once

#include <cstddef>

namespace platform {

class Progress {
 public:
  virtual ~Progress() = default;
  // Sets the bar's range and puts it at its minimum.
  virtual void set_range(int minimum, int maximum) = 0;
  virtual void set_position(int position) = 0;
  // Shows a CP932 text in the progress label.
  virtual void set_label(const char* text) = 0;
  // Copies the label's current CP932 text into out, cut to size - 1 bytes and
  // NUL-terminated. A progress without a readable label gives an empty text.
  virtual void get_label(char* out, std::size_t size) const {
    if (size > 0) out[0] = '\0';
  }
  // Lets the window handle pending events once (so Abort can take effect).
  virtual void pump() = 0;
};

// A progress that shows nothing, for callers without a window.
class NullProgress final : public Progress {
 public:
  void set_range(int, int) override {}
  void set_position(int) override {}
  void set_label(const char*) override {}
  void pump() override {}
};

}  // namespace platform
