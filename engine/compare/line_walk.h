// The rules of the line comparison, written once over a "view" of the two
// texts: the lock-step walk, the re-synchronisation search, its tally and the
// judges. Two views run them:
//   - line_ptr_view walks the cut texts by line pointers with next_line and
//     line_equal; it serves the pointer-level functions of line_compare.h and
//     utf_line_compare.h and is the comparison's fallback when no index can
//     be built;
//   - line_id_view walks line numbers over a line_pair_index, where a line test
//     is one integer comparison and the next line equal to a given one is found
//     by a binary search instead of a scan.
// Both give the same results; the tests check that on random texts. Texts
// are byte texts (char) or UTF-16 texts (char16_t): line_ptr_view and the
// entry points at the end (compare_text, judge_lines, resync_lines) take the
// unit type; everything else works on positions and is the same code.
//
// A view V provides: a position type `pos` (one type for both sides); nil()
// and none(p) for "no line"; end_a/end_b (at or beyond the side's end);
// step_a/step_b (the next line, a position at the end stays); eq(a, b) (the
// lines are equal, an end reads as an empty line); swapped() (the same texts
// with the sides exchanged); kSeeks, and when it is true a type seek_cursor
// and seek_a(p, q, &prev, &cursor) (the first position from p on whose line
// equals q's, or the end; *prev gets the line before it when it moved; a
// cursor starts value-initialised and serves seeks for one q with p growing),
// and run_a(p)/run_b(q) (how many lines from p on, p's included, are that
// same line; 0 at the end).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "config/log_file.h"
#include "config/text_utils.h"
#include "engine/compare/line_index.h"
#include "engine/compare/line_units.h"
#include "engine/count/stop_flag.h"
#include "platform/progress.h"

namespace line_walk {

// Which kind of pair ended a search (the tally depends on it).
enum class pick { after_t_before_k, after_k_before_t, both_fronts, none };

template <class P>
struct resync_result {
  P after;           // the accepted after line (or the end)
  P before;          // the accepted before line (or the end)
  int after_lines;   // after lines skipped
  int before_lines;  // before lines skipped
  pick kind;
};

// Adds the lines that a search skipped to the counters. Every skipped after
// line is added; with bdelcflg 1 every skipped before line is deleted, else
// only the before lines beyond those facing skipped after lines (they count as
// changed through the added ones), and none when an after front line met an
// earlier before line.
inline void tally(int after_lines, int before_lines, pick kind, int bdelcflg, int* added, int* deleted) {
  *added += after_lines;
  if (bdelcflg == 1)
    *deleted += before_lines;
  else if (kind != pick::after_k_before_t && before_lines > after_lines)
    *deleted += before_lines - after_lines;
}

// ---- judges ----

template <class V>
bool judge_nlines(const V& v, typename V::pos a, typename V::pos b, int n) {
  if (n <= 0) return true;
  for (int equal = 0;;) {
    a = v.step_a(a);
    b = v.step_b(b);
    const bool end_a = v.end_a(a), end_b = v.end_b(b);
    if (end_a || end_b) return end_a && end_b;
    if (!v.eq(a, b)) return false;
    if (++equal >= n) return true;
  }
}

struct walk_result {
  bool rejected;
  int first;  // the first run, -1 when none was recorded
};

// One walk of an AUTO judge: side a advances from the candidate line ca while
// side b is matched from the candidate line cb; a stretch of a that repeats
// b's lines from cb for as long as the first run (AUTO 1), or longer (AUTO 2
// and 3), rejects. kind is 1, 2 or 3. For AUTO 3 *flag is set when a later
// run starts right after a line equal to prev_other (the line before cb).
template <class V>
walk_result auto_walk(const V& v, typename V::pos ca, typename V::pos cb, int kind, typename V::pos prev_other,
                      bool* flag) {
  using P = typename V::pos;
  const bool weak = kind != 1;
  P p = ca, q = cb, prev_p = V::nil();
  int run = 0, first = -1;
  bool rejected = false;
  [[maybe_unused]] typename V::seek_cursor cursor{};
  // Whether a run that just ended goes back to the candidate (else it rejects).
  auto returns = [&] { return first >= 0 && (weak ? run <= first : run < first); };
  for (;;) {
    if (v.end_a(p)) {
      if (first >= 0) {
        if (weak ? run > first : run >= first) rejected = true;
      } else if (run == 0) {
        if (!v.end_b(q)) rejected = true;
      } else if (kind == 3 && !v.end_b(q)) {
        first = run;
      }
      break;
    }
    if constexpr (V::kSeeks) {
      // Between runs (q is back at cb) a differing line changes nothing once a
      // first run is recorded, so go straight to the next line equal to cb's.
      if (run == 0 && first >= 0 && (weak || first > 0)) {
        p = v.seek_a(p, q, &prev_p, &cursor);
        if (v.end_a(p)) continue;
      }
    }
    if (!v.eq(p, q)) {
      if (returns()) {
        q = cb;
        run = 0;
      } else if (first < 0) {
        first = run;
        q = cb;
        run = 0;
      } else {
        rejected = true;
        break;
      }
      prev_p = p;
      p = v.step_a(p);
    } else {
      if (kind == 3 && run == 0 && first >= 0 && !V::none(prev_other) && v.eq(prev_p, prev_other)) *flag = true;
      if constexpr (V::kSeeks) {
        // Where one line repeats, a stretch of it on side a that outlasts the
        // stretch of it from cb on side b gives later runs exactly as long as
        // b's stretch, one after another, each ending one line further on
        // (at b's end) or two (at the line after b's stretch); while a's
        // stretch outlasts b's they all go back to the candidate, so they are
        // taken together. Every one of them after the first starts right
        // after a line of the stretch, which is the line at p.
        if (run == 0 && first >= 0) {
          const int m = v.run_b(cb), rest = v.run_a(p);
          if (m >= 1 && rest > m && (weak ? m <= first : m < first)) {
            const int step = v.end_b(cb + m) ? m : m + 1;
            const int runs = (rest - m + step - 1) / step;
            if (kind == 3 && runs >= 2 && !V::none(prev_other) && v.eq(p, prev_other)) *flag = true;
            p += runs * step;
            prev_p = p - 1;
            continue;
          }
        }
        // Equal stretches of one line on both sides: all but the last pair of
        // them at once (the last goes through the end test below).
        const int equal = std::min(v.run_a(p), v.run_b(q));
        if (equal > 1) {
          run += equal - 1;
          p += equal - 1;
          q += equal - 1;
        }
      }
      ++run;
      prev_p = p;
      p = v.step_a(p);
      q = v.step_b(q);
      if (v.end_b(q)) {
        if (returns()) {
          q = cb;
          run = 0;
        } else if (first < 0) {
          first = run;
          q = cb;
          run = 0;
          // AUTO 3 rejects when b ends inside the first run while a goes on,
          // but walks on to the end for the flag.
          if (kind == 3 && !v.end_a(p)) rejected = true;
        } else {
          rejected = true;
          break;
        }
      }
    }
  }
  return {rejected, first};
}

// AUTO 1, 2 or 3 (kind) on the candidate (a, b); prev_a and prev_b are the
// lines before the candidate lines (nil when none), used by AUTO 3.
template <class V>
bool judge_auto(const V& v, typename V::pos a, typename V::pos b, int kind, typename V::pos prev_a,
                typename V::pos prev_b) {
  bool flag = false;
  const walk_result after_walk = auto_walk(v, a, b, kind, prev_b, &flag);
  if (kind != 3 && after_walk.rejected) return false;
  const walk_result before_walk = auto_walk(v.swapped(), b, a, kind, prev_a, &flag);
  if (!after_walk.rejected && !before_walk.rejected) return true;
  if (kind != 3) return false;
  return !flag && after_walk.first >= 1 && after_walk.first == before_walk.first;
}

template <class V>
bool judge_accepts(const V& v, int judge, typename V::pos a, typename V::pos b, typename V::pos prev_a,
                   typename V::pos prev_b) {
  if (judge <= 9) return judge_nlines(v, a, b, judge);
  if (judge == 11) return judge_auto(v, a, b, 2, prev_a, prev_b);
  if (judge == 12) return judge_auto(v, a, b, 3, prev_a, prev_b);
  return judge_auto(v, a, b, 1, prev_a, prev_b);
}

// An AUTO judge walks to the ends of the texts for every candidate it is
// given, and where many lines are equal one search can meet candidates by the
// hundred thousand, most of them rejected because their lines repeat further
// on, and a comparison can hold thousands of such searches. Sources meet at
// most a few thousand in one search and in one comparison; so a search asks
// an AUTO judge about kAutoSearchCandidates at most, and a comparison about
// auto_compare_candidates(lines) in all, and a search that runs out of either
// allowance before a candidate was accepted ends at its first candidate, the
// pair the judge "1" takes. The judges "1" to "10" look at ten lines at most
// and are asked about every candidate.
constexpr int kAutoSearchCandidates = 8192;
constexpr std::int64_t auto_compare_candidates(std::int64_t lines) { return 16384 + 2 * lines; }

// The judge of one search, with its allowance of AUTO candidates and, when
// compare_left is given, the comparison's allowance that it draws on.
template <class V>
class search_judge {
 public:
  using result = resync_result<typename V::pos>;
  search_judge(int judge, std::int64_t* compare_left) : judge_(judge), compare_left_(compare_left) {}

  // Whether the search ends at the candidate c (its pair of equal lines, with
  // the lines before them); *end gets the pair it ends at.
  bool accepts(const V& v, const result& c, typename V::pos prev_a, typename V::pos prev_b, result* end) {
    *end = c;
    if (judge_ <= 9) return judge_nlines(v, c.after, c.before, judge_);
    if (left_ == kAutoSearchCandidates) first_ = c;
    if (left_ == 0 || (compare_left_ != nullptr && *compare_left_ <= 0)) {
      *end = first_;
      return true;
    }
    --left_;
    if (compare_left_ != nullptr) --*compare_left_;
    return judge_accepts(v, judge_, c.after, c.before, prev_a, prev_b);
  }

 private:
  int judge_;
  std::int64_t* compare_left_;
  int left_ = kAutoSearchCandidates;
  result first_{};
};

// ---- the search ----

// The search by stages from the differing lines a0 and b0, testing every pair
// as it goes. In stage k both fronts move one line (a front at its end stays);
// then, for t = 0 .. k-1, the pair (A t, B front) while A t lies before the
// after front and the pair (A front, B t) while B t lies before the before
// front; then the two fronts. The first pair of equal lines that the judge
// accepts ends the search; when none is, both sides run to their ends. The
// line before a front is the one it last left; the line before A 0 or B 0 is
// none. Pumps once per t. The AUTO judges draw on *compare_left when it is
// given (see search_judge).
template <class V>
resync_result<typename V::pos> resync_scan(const V& v, typename V::pos a0, typename V::pos b0, int judge,
                                           platform::Progress& progress, std::int64_t* compare_left) {
  using P = typename V::pos;
  search_judge<V> judged(judge, compare_left);
  resync_result<P> end;
  P fa = a0, fb = b0, prev_fa = V::nil(), prev_fb = V::nil();
  int na = 0, nb = 0;
  while (!v.end_a(fa) || !v.end_b(fb)) {
    if (!v.end_a(fa)) {
      prev_fa = fa;
      fa = v.step_a(fa);
      ++na;
    }
    if (!v.end_b(fb)) {
      prev_fb = fb;
      fb = v.step_b(fb);
      ++nb;
    }
    P qa = a0, qb = b0, prev_qa = V::nil(), prev_qb = V::nil();
    for (int t = 0; t < na || t < nb; ++t) {
      if (t < na && v.eq(qa, fb) && judged.accepts(v, {qa, fb, t, nb, pick::after_t_before_k}, prev_qa, prev_fb, &end))
        return end;
      if (t < nb && v.eq(fa, qb) && judged.accepts(v, {fa, qb, na, t, pick::after_k_before_t}, prev_fa, prev_qb, &end))
        return end;
      if (t < na) {
        prev_qa = qa;
        qa = v.step_a(qa);
      }
      if (t < nb) {
        prev_qb = qb;
        qb = v.step_b(qb);
      }
      progress.pump();
    }
    if (v.eq(fa, fb) && judged.accepts(v, {fa, fb, na, nb, pick::both_fronts}, prev_fa, prev_fb, &end)) return end;
  }
  return {fa, fb, na, nb, pick::none};
}

// ---- views ----

template <class U>
struct line_ptr_view {
  using pos = const U*;
  static constexpr bool kSeeks = false;
  struct seek_cursor {};
  const U* a_end;
  const U* b_end;
  int delimit;
  int case_opt;

  static pos nil() { return nullptr; }
  static bool none(pos p) { return p == nullptr; }
  bool end_a(pos p) const { return p >= a_end; }
  bool end_b(pos p) const { return p >= b_end; }
  pos step_a(pos p) const { return p + line_units::next_line(p, a_end, delimit); }
  pos step_b(pos p) const { return p + line_units::next_line(p, b_end, delimit); }
  bool eq(pos a, pos b) const { return line_units::line_equal(a, b, case_opt) == 0; }
  line_ptr_view swapped() const { return {b_end, a_end, delimit, case_opt}; }
};

struct line_id_view {
  using pos = std::int32_t;
  static constexpr bool kSeeks = true;
  const line_ids* a;
  const line_ids* b;

  static pos nil() { return -1; }
  static bool none(pos p) { return p < 0; }
  bool end_a(pos p) const { return p >= a->count; }
  bool end_b(pos p) const { return p >= b->count; }
  pos step_a(pos p) const { return p < a->count ? p + 1 : p; }
  pos step_b(pos p) const { return p < b->count ? p + 1 : p; }
  bool eq(pos p, pos q) const { return a->at(p) == b->at(q); }
  line_id_view swapped() const { return {b, a}; }
  int run_a(pos p) const { return a->run_at(p); }
  int run_b(pos q) const { return b->run_at(q); }
  // The remaining lines of a whose identity is q's, from the first seek on.
  struct seek_cursor {
    const std::int32_t* next = nullptr;
    const std::int32_t* end = nullptr;
    bool started = false;
  };
  pos seek_a(pos p, pos q, pos* prev, seek_cursor* cursor) const {
    if (!cursor->started) {
      cursor->started = true;
      const std::int32_t ident = b->at(q);
      cursor->next = a->occ_from(ident, p);
      cursor->end = a->occ_end(ident);
    } else if (cursor->next != cursor->end && *cursor->next < p) {
      // Galloping: a seek to the next line of the list costs one step, a
      // seek past many of them (a stretch taken at once) a few.
      const std::int32_t* at = cursor->next;
      std::ptrdiff_t step = 1;
      while (cursor->end - at > step && at[step] < p) {
        at += step;
        step *= 2;
      }
      cursor->next = std::lower_bound(at + 1, cursor->end - at > step ? at + step + 1 : cursor->end, p);
    }
    const pos found = cursor->next != cursor->end ? *cursor->next : a->count;
    if (found != p) *prev = found - 1;
    return found;
  }
};

// The same search as resync_scan over line numbers: the pairs of a stage that
// are equal are taken from the identities' line lists in the order of the
// scan, so that a stage costs two binary searches plus its candidates. Pumps
// once per stage.
inline resync_result<std::int32_t> resync_indexed(const line_id_view& v, std::int32_t a0, std::int32_t b0,
                                                  int judge, platform::Progress& progress,
                                                  std::int64_t* compare_left) {
  const line_ids& A = *v.a;
  const line_ids& B = *v.b;
  search_judge<line_id_view> judged(judge, compare_left);
  resync_result<std::int32_t> end;
  std::int32_t fa = a0, fb = b0;
  while (fa < A.count || fb < B.count) {
    if (fa < A.count) ++fa;
    if (fb < B.count) ++fb;
    const int na = fa - a0, nb = fb - b0;
    const std::int32_t prev_fa = na > 0 ? fa - 1 : -1, prev_fb = nb > 0 ? fb - 1 : -1;
    // (A t, B front): after lines in [a0, fa) equal to the before front line.
    const std::int32_t id_fb = B.at(fb), id_fa = A.at(fa);
    const std::int32_t* at = A.occ_from(id_fb, a0);
    const std::int32_t* at_end = A.occ_end(id_fb);
    // (A front, B t): before lines in [b0, fb) equal to the after front line.
    const std::int32_t* bt = B.occ_from(id_fa, b0);
    const std::int32_t* bt_end = B.occ_end(id_fa);
    for (;;) {
      const bool has_a = at != at_end && *at < fa;
      const bool has_b = bt != bt_end && *bt < fb;
      if (!has_a && !has_b) break;
      if (has_a && (!has_b || *at - a0 <= *bt - b0)) {
        const std::int32_t line = *at++;
        if (judged.accepts(v, {line, fb, line - a0, nb, pick::after_t_before_k}, line > a0 ? line - 1 : -1, prev_fb,
                           &end))
          return end;
      } else {
        const std::int32_t line = *bt++;
        if (judged.accepts(v, {fa, line, na, line - b0, pick::after_k_before_t}, prev_fa, line > b0 ? line - 1 : -1,
                           &end))
          return end;
      }
    }
    progress.pump();
    if (id_fa == id_fb && judged.accepts(v, {fa, fb, na, nb, pick::both_fronts}, prev_fa, prev_fb, &end)) return end;
  }
  return {fa, fb, fa - a0, fb - b0, pick::none};
}

// ---- the comparison of two texts ----

// Texts of this many units or more show the percentage done in the label.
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

  // Shows "caption  nn%" for the units still to compare; the label is set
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
// gives the units still to compare for the caption. A stop request seen after
// a pump logs stop_log and ends the walk.
template <class V, class Resync, class Remaining>
line_counts walk_texts(const V& v, typename V::pos a, typename V::pos b, int bdelcflg, platform::Progress& progress,
                       progress_caption& caption, const char* stop_log, Resync resync, Remaining remaining) {
  line_counts c;
  while (!v.end_a(a) || !v.end_b(b)) {
    if (!v.end_a(a) && !v.end_b(b)) {
      if (v.eq(a, b)) {
        ++c.same;
        a = v.step_a(a);
        b = v.step_b(b);
      } else {
        const auto r = resync(a, b);
        tally(r.after_lines, r.before_lines, r.kind, bdelcflg, &c.added, &c.deleted);
        a = r.after;
        b = r.before;
      }
      progress.pump();
      if (g_stop_flag != 0) {
        log_write(stop_log, nullptr, nullptr);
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

// linecmpare over texts of unit U (lengths in units; a null text is the empty
// text): cuts the line ends of both texts in place, indexes their lines and
// walks line identities, or, when the index cannot be allocated, walks line
// pointers by the same rules. A stop request logs stop_log. Returns the
// changed steps and fills *same and *deleted as linecmpare does.
template <class U>
int compare_text(U* after, int after_len, U* before, int before_len, int delcflg, int bdelcflg, int reused,
                 int delimit, int judge, int case_opt, platform::Progress* progress, const char* stop_log, int* same,
                 int* deleted) {
  U empty_after[1] = {U(0)}, empty_before[1] = {U(0)};
  if (after == nullptr || after_len < 0) after_len = 0;
  if (after == nullptr) after = empty_after;
  if (before == nullptr || before_len < 0) before_len = 0;
  if (before == nullptr) before = empty_before;
  platform::NullProgress quiet;
  platform::Progress& pr = progress ? *progress : quiet;
  progress_caption caption(pr, after_len, before_len);

  if constexpr (sizeof(U) == 1) {
    cut_line_end(after, after_len, delimit);
    cut_line_end(before, before_len, delimit);
  } else {
    utf_cut_line_end(after, after_len, delimit);
    utf_cut_line_end(before, before_len, delimit);
  }

  line_counts c;
  line_pair_index index;
  if (index.build(after, after_len, before, before_len, delimit, case_opt)) {
    const line_ids a = index.after(), b = index.before();
    const line_id_view v{&a, &b};
    std::int64_t auto_left = auto_compare_candidates(static_cast<std::int64_t>(a.count) + b.count);
    c = walk_texts(
        v, 0, 0, bdelcflg, pr, caption, stop_log,
        [&](std::int32_t p, std::int32_t q) { return resync_indexed(v, p, q, judge, pr, &auto_left); },
        [&](std::int32_t p, std::int32_t q) {
          return static_cast<std::int64_t>(after_len - a.offset[p]) + (before_len - b.offset[q]);
        });
  } else {
    const U* a_end = after + after_len;
    const U* b_end = before + before_len;
    const line_ptr_view<U> v{a_end, b_end, delimit, case_opt};
    std::int64_t lines = 0;
    for (const U* p = after; !v.end_a(p); p = v.step_a(p)) ++lines;
    for (const U* q = before; !v.end_b(q); q = v.step_b(q)) ++lines;
    std::int64_t auto_left = auto_compare_candidates(lines);
    c = walk_texts(
        v, after, before, bdelcflg, pr, caption, stop_log,
        [&](const U* p, const U* q) { return resync_scan(v, p, q, judge, pr, &auto_left); },
        [&](const U* p, const U* q) { return static_cast<std::int64_t>(a_end - p) + (b_end - q); });
  }

  int result = c.added + (delcflg == 1 ? c.deleted : 0);
  if (reused != 1 && result >= 1) result += c.same;
  if (same) *same = reused == 1 ? c.same : 0;
  if (deleted) *deleted = c.deleted;
  return result;
}

// ---- the pointer-level functions over one unit type ----

// A side given as a null pointer is the empty text.
template <class U>
void absent_is_empty(const U*& line, const U*& end) {
  static const U kEmpty[1] = {U(0)};
  if (line == nullptr || end == nullptr) line = end = kEmpty;
}

// judge_nlines (kind 0, with `lines`) or AUTO 1, 2, 3 (kind 1..3) on the
// candidate pair of lines; 1 accepts, 0 rejects.
template <class U>
int judge_lines(const U* after, const U* before, const U* after_end, const U* before_end, int delimit,
                int case_opt, int kind, int lines, const U* after_prev, const U* before_prev) {
  absent_is_empty(after, after_end);
  absent_is_empty(before, before_end);
  const line_ptr_view<U> v{after_end, before_end, delimit, case_opt};
  if (kind == 0) return judge_nlines(v, after, before, lines) ? 1 : 0;
  return judge_auto(v, after, before, kind, after_prev, before_prev) ? 1 : 0;
}

// line_resync over line pointers; skips are unit distances.
template <class U>
int resync_lines(const U* after, const U* before, const U* after_end, const U* before_end, int delimit,
                 int judge, int bdelcflg, int case_opt, int* added, int* deleted, int* after_skip,
                 int* before_skip, platform::Progress* progress) {
  absent_is_empty(after, after_end);
  absent_is_empty(before, before_end);
  platform::NullProgress quiet;
  const line_ptr_view<U> v{after_end, before_end, delimit, case_opt};
  const auto r = resync_scan(v, after, before, judge, progress ? *progress : quiet, nullptr);
  int add = 0, del = 0;
  tally(r.after_lines, r.before_lines, r.kind, bdelcflg, &add, &del);
  if (added) *added += add;
  if (deleted) *deleted += del;
  if (after_skip) *after_skip = static_cast<int>(r.after - after);
  if (before_skip) *before_skip = static_cast<int>(r.before - before);
  return 0;
}

}  // namespace line_walk
