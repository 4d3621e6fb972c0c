// Line comparison of two cleaned texts (see line_compare.h). linecmpare cuts
// the line ends, indexes the lines of both texts once (line_index.h) and runs
// the lock-step walk and the re-synchronisation search over line identities;
// when the index cannot be allocated it runs the same rules over line pointers.
// The pointer-level functions (line_resync, the judges) walk line pointers.
#include "engine/compare/line_compare.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "config/log_file.h"
#include "config/text_utils.h"
#include "engine/compare/line_index.h"
#include "engine/compare/line_walk.h"
#include "engine/count/stop_flag.h"

namespace {

using line_walk::line_id_view;
using line_walk::line_ptr_view;

const char kEmptyText[1] = {'\0'};

// A side given as a null pointer is the empty text.
void absent_is_empty(const char*& line, const char*& end) {
  if (line == nullptr || end == nullptr) line = end = kEmptyText;
}

// Texts of this many bytes or more show the percentage done in the label.
constexpr int kCaptionThreshold = 0x20000;

// The label's caption on entry and the percentage done after it.
class progress_caption {
 public:
  progress_caption(platform::Progress& progress, int after_len, int before_len)
      : progress_(progress),
        total_(static_cast<std::int64_t>(after_len) + before_len),
        shown_(after_len >= kCaptionThreshold || before_len >= kCaptionThreshold) {
    progress_.get_label(caption_, sizeof caption_);
  }

  // Shows "caption  nn%" for the bytes still to compare; the label is set
  // only when its text changes.
  void show(std::int64_t remaining) {
    if (!shown_ || total_ <= 0) return;
    const int percent = static_cast<int>(100 - remaining * 100 / total_);
    if (percent == last_percent_) return;
    last_percent_ = percent;
    char text[sizeof caption_ + 16];
    std::snprintf(text, sizeof text, "%s %4d%%", caption_, percent);
    progress_.set_label(text);
  }

 private:
  platform::Progress& progress_;
  char caption_[128];
  std::int64_t total_;
  bool shown_;
  int last_percent_ = -1;
};

struct line_counts {
  int same = 0;
  int added = 0;
  int deleted = 0;
};

// The lock-step walk from a and b: equal lines count as same, a difference
// runs the search (resync) and steps both sides to the pair it accepted; the
// rest of a longer text is added (after) or deleted (before). remaining(a, b)
// gives the bytes still to compare for the caption.
template <class V, class Resync, class Remaining>
line_counts compare_texts(const V& v, typename V::pos a, typename V::pos b, int bdelcflg,
                          platform::Progress& progress, progress_caption& caption, Resync resync,
                          Remaining remaining) {
  line_counts c;
  while (!v.end_a(a) || !v.end_b(b)) {
    if (!v.end_a(a) && !v.end_b(b)) {
      if (v.eq(a, b)) {
        ++c.same;
        a = v.step_a(a);
        b = v.step_b(b);
      } else {
        const auto r = resync(a, b);
        line_walk::tally(r.after_lines, r.before_lines, r.kind, bdelcflg, &c.added, &c.deleted);
        a = r.after;
        b = r.before;
      }
      progress.pump();
      if (g_stop_flag != 0) {
        log_write("linecmpare STOP", nullptr, nullptr);
        break;
      }
      caption.show(remaining(a, b));
    } else if (!v.end_a(a)) {
      ++c.added;
      a = v.step_a(a);
    } else {
      ++c.deleted;
      b = v.step_b(b);
    }
  }
  return c;
}

inline unsigned char fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

}  // namespace

int next_line(const char* line, const char* end, int delimit) {
  if (line == nullptr || line >= end) return 0;
  const auto room = static_cast<std::size_t>(end - line);
  const void* nul = std::memchr(line, '\0', room);
  const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - line) : room;
  const std::size_t step = length + (delimit == 0 ? 2 : 1);
  return static_cast<int>(step < room ? step : room);
}

int line_equal(const char* a, const char* b, int case_opt) {
  if (a == nullptr || b == nullptr) return -1;
  std::size_t la = std::strlen(a), lb = std::strlen(b);
  if (la > 0 && a[la - 1] == '\r') --la;
  if (lb > 0 && b[lb - 1] == '\r') --lb;
  const bool ignore_case = case_opt == 1;
  for (std::size_t i = 0;; ++i) {
    unsigned char ca = i < la ? static_cast<unsigned char>(a[i]) : 0;
    unsigned char cb = i < lb ? static_cast<unsigned char>(b[i]) : 0;
    if (ignore_case) {
      ca = fold(ca);
      cb = fold(cb);
    }
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
}

int judge_nlines(const char* after, const char* before, const char* after_end, const char* before_end,
                 int delimit, int lines, int case_opt) {
  absent_is_empty(after, after_end);
  absent_is_empty(before, before_end);
  const line_ptr_view v{after_end, before_end, delimit, case_opt};
  return line_walk::judge_nlines(v, after, before, lines) ? 1 : 0;
}

int judge_auto1(const char* after, const char* before, const char* after_end, const char* before_end,
                int delimit, int case_opt) {
  absent_is_empty(after, after_end);
  absent_is_empty(before, before_end);
  const line_ptr_view v{after_end, before_end, delimit, case_opt};
  return line_walk::judge_auto(v, after, before, 1, nullptr, nullptr) ? 1 : 0;
}

int judge_auto2(const char* after, const char* before, const char* after_end, const char* before_end,
                int delimit, int case_opt) {
  absent_is_empty(after, after_end);
  absent_is_empty(before, before_end);
  const line_ptr_view v{after_end, before_end, delimit, case_opt};
  return line_walk::judge_auto(v, after, before, 2, nullptr, nullptr) ? 1 : 0;
}

int judge_auto3(const char* after, const char* before, const char* after_end, const char* before_end,
                int delimit, int case_opt, const char* after_prev, const char* before_prev) {
  absent_is_empty(after, after_end);
  absent_is_empty(before, before_end);
  const line_ptr_view v{after_end, before_end, delimit, case_opt};
  return line_walk::judge_auto(v, after, before, 3, after_prev, before_prev) ? 1 : 0;
}

int line_resync(const char* after, const char* before, const char* after_end, const char* before_end,
                int delimit, int judge, int bdelcflg, int case_opt, int* added, int* deleted,
                int* after_skip, int* before_skip, platform::Progress* progress) {
  absent_is_empty(after, after_end);
  absent_is_empty(before, before_end);
  platform::NullProgress quiet;
  const line_ptr_view v{after_end, before_end, delimit, case_opt};
  const auto r = line_walk::resync_scan(v, after, before, judge, progress ? *progress : quiet);
  int add = 0, del = 0;
  line_walk::tally(r.after_lines, r.before_lines, r.kind, bdelcflg, &add, &del);
  if (added) *added += add;
  if (deleted) *deleted += del;
  if (after_skip) *after_skip = static_cast<int>(r.after - after);
  if (before_skip) *before_skip = static_cast<int>(r.before - before);
  return 0;
}

int linecmpare(char* after, int after_len, char* before, int before_len, int delcflg, int bdelcflg,
               int reused, int delimit, int judge, int case_opt, platform::Progress* progress, int* same,
               int* deleted) {
  char empty_after[1] = {'\0'}, empty_before[1] = {'\0'};
  if (after == nullptr || after_len < 0) after_len = 0;
  if (after == nullptr) after = empty_after;
  if (before == nullptr || before_len < 0) before_len = 0;
  if (before == nullptr) before = empty_before;
  platform::NullProgress quiet;
  platform::Progress& pr = progress ? *progress : quiet;
  progress_caption caption(pr, after_len, before_len);

  cut_line_end(after, after_len, delimit);
  cut_line_end(before, before_len, delimit);

  line_counts c;
  line_pair_index index;
  if (index.build(after, after_len, before, before_len, delimit, case_opt)) {
    const line_ids a = index.after(), b = index.before();
    const line_id_view v{&a, &b};
    c = compare_texts(
        v, 0, 0, bdelcflg, pr, caption,
        [&](std::int32_t p, std::int32_t q) { return line_walk::resync_indexed(v, p, q, judge, pr); },
        [&](std::int32_t p, std::int32_t q) {
          return static_cast<std::int64_t>(after_len - a.offset[p]) + (before_len - b.offset[q]);
        });
  } else {
    const char* a_end = after + after_len;
    const char* b_end = before + before_len;
    const line_ptr_view v{a_end, b_end, delimit, case_opt};
    c = compare_texts(
        v, static_cast<const char*>(after), static_cast<const char*>(before), bdelcflg, pr, caption,
        [&](const char* p, const char* q) { return line_walk::resync_scan(v, p, q, judge, pr); },
        [&](const char* p, const char* q) { return static_cast<std::int64_t>(a_end - p) + (b_end - q); });
  }

  int result = c.added + (delcflg == 1 ? c.deleted : 0);
  if (reused != 1 && result >= 1) result += c.same;
  if (same) *same = reused == 1 ? c.same : 0;
  if (deleted) *deleted = c.deleted;
  return result;
}
