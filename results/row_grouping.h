// Grouping of the marked rows into the lines of the file- and class-level
// reports, shared by every writer of those levels (CSV, HTML, TXT): which
// rows form one line, in which order the lines come, what they sum, and the
// marks they consume.
//
// The leader of the first group is the first marked row; every later marked
// row whose key matches the leader's joins its group (its mark is cleared),
// and the first marked row that does not match leads the next group. Groups
// therefore come in the order of their leaders, and every marked row belongs
// to exactly one. A file- or class-level save so leaves none of its rows
// marked.
#pragma once

#include <cstdint>
#include <functional>

#include "results/class_name.h"
#include "results/result_store.h"

// Sums over records: of a count group, or of one side of a compare group.
// Comment steps are never summed: they are total - actual - empty.
struct record_sums {
  std::int64_t total_steps = 0;
  std::int64_t actual_steps = 0;
  std::int64_t empty_steps = 0;
  std::int64_t counted_bytes = 0;
  std::int64_t comment_bytes = 0;
  std::int64_t hits = 0;  // the first search column
  void add(const module_rec& rec);
  std::int64_t comment_steps() const { return total_steps - actual_steps - empty_steps; }
  // rate_permille of the sums ([CMTPERMODE] applies).
  std::int64_t count_rate() const;
  // compare_rate_permille of the sums (always by bytes).
  std::int64_t compare_rate() const;
};

// The five step counts of comparison rows.
struct step_sums {
  std::int64_t new_steps = 0;
  std::int64_t original_steps = 0;
  std::int64_t changed_steps = 0;
  std::int64_t reused_steps = 0;
  std::int64_t deleted_steps = 0;
  void add(const pair_rec& row);
};

// Sums over comparison rows: the step counts, split again into "Out of
// module" rows and the others, and each side's record sums over the rows
// that have a record on that side.
struct compare_sums {
  step_sums steps;
  step_sums out_of_module;
  step_sums in_module;
  record_sums after;
  record_sums before;
  void add(const pair_rec& row);
};

enum class count_grouping {
  file,   // the record's path text, ignoring ASCII case
  klass,  // the record's class key, exactly
};

enum class compare_grouping {
  file,   // after path texts when both rows have one, else before path texts; ignoring ASCII case
  klass,  // the class key of the row's after record (else of its before record), ignoring ASCII case
};

struct count_group {
  const module_rec* leader;
  char class_key[kClassNameSize];  // the leader's class key (class grouping)
  record_sums sums;
};

struct compare_group {
  const pair_rec* leader;
  const module_rec* before_rec;  // of the first member that has one; null when none has
  char class_key[kClassNameSize];  // the leader's class key (class grouping)
  compare_sums sums;
};

// Writes one group's line; returns 0, anything else when a write failed.
using count_group_writer = std::function<int(const count_group&)>;
using compare_group_writer = std::function<int(const compare_group&)>;

// Groups the marked records of the current side, adding every member to
// grand and clearing its mark, and hands each group to write in order.
// Returns 0, or -2 as soon as write fails.
int group_count_rows(count_grouping key, record_sums& grand, const count_group_writer& write);
// The same over the marked comparison rows (rows with neither record are
// left out).
int group_compare_rows(compare_grouping key, compare_sums& grand, const compare_group_writer& write);
