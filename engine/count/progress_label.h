// The label of a run's progress window for one file, module or row:
// "<unit>\nNo.%6d Analyzing". Written by hand, since the count and compare
// runs set it for every record and a formatted print costs as much as a
// small record's counting.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace count_detail {

// Writes "<unit>\nNo.<number, right-aligned in 6 places> Analyzing" into out
// (size bytes, cut short and NUL-ended when too small).
inline void progress_label(char* out, std::size_t size, const char* unit, int number) {
  if (number < 0) {
    std::snprintf(out, size, "%s\nNo.%6d Analyzing", unit, number);
    return;
  }
  char digits[16];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  char label[96];
  std::size_t len = std::strlen(unit);
  if (len > 64) len = 64;
  std::memcpy(label, unit, len);
  std::memcpy(label + len, "\nNo.", 4);
  len += 4;
  for (int pad = n; pad < 6; ++pad) label[len++] = ' ';
  while (n > 0) label[len++] = digits[--n];
  std::memcpy(label + len, " Analyzing", 11);
  len += 10;
  if (size == 0) return;
  if (len >= size) len = size - 1;
  std::memcpy(out, label, len);
  out[len] = '\0';
}

// The labels of a run that numbers its records 1, 2, 3, ... in turn, as
// progress_label writes them: the label of the number after the last one is
// that label with its number counted up in place, which costs a few byte
// steps instead of writing the whole label.
class numbered_labels {
 public:
  explicit numbered_labels(const char* unit) : unit_(unit) {}
  numbered_labels(const numbered_labels&) = delete;
  numbered_labels& operator=(const numbered_labels&) = delete;

  // The label of number, valid until the next call.
  const char* label(int number) {
    if (number_ <= 0 || number != number_ + 1 || !count_up()) {
      progress_label(text_, sizeof text_, unit_, number);
      last_digit_ = std::strlen(text_) - kTailBytes - 1;
    }
    number_ = number;
    return text_;
  }

 private:
  static constexpr std::size_t kTailBytes = 10;  // " Analyzing"

  // Adds one to the number in text_; false when it needs one more place
  // than the label gives it (the label is then written anew).
  bool count_up() {
    for (std::size_t p = last_digit_;; --p) {
      char& c = text_[p];
      if (c == '9') {
        c = '0';
        if (p == 0) return false;
        continue;
      }
      if (c == ' ') c = '1';
      else if (c >= '0' && c <= '8') ++c;
      else return false;
      return true;
    }
  }

  const char* unit_;
  int number_ = 0;
  std::size_t last_digit_ = 0;
  char text_[96] = {};
};

}  // namespace count_detail
