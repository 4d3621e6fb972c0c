// Grouping marked rows for the file- and class-level reports. Each row's key
// is made once, with a hash that settles most comparisons, and every scan
// runs only over the rows not yet taken by a group.
#include "results/row_grouping.h"

#include <cstring>
#include <string>
#include <vector>

#include "config/fixed_text.h"
#include "results/record_fields.h"
#include "results/report_rules.h"

void record_sums::add(const module_rec& rec) {
  // The sums are 64-bit, so adding many int32 record values does not overflow.
  total_steps += rec.total_steps;
  actual_steps += rec.actual_steps;
  empty_steps += rec.empty_steps;
  counted_bytes += rec.counted_bytes;
  comment_bytes += rec.comment_bytes;
  // Only the first search column's hits are summed.
  hits += rec.search_hits[0];
}

std::int64_t record_sums::count_rate() const {
  return rate_permille(total_steps, actual_steps, empty_steps, counted_bytes, comment_bytes);
}

std::int64_t record_sums::compare_rate() const { return compare_rate_permille(comment_bytes, counted_bytes); }

void step_sums::add(const pair_rec& row) {
  new_steps += row.new_steps;
  original_steps += row.original_steps;
  changed_steps += row.changed_steps;
  reused_steps += row.reused_steps;
  deleted_steps += row.deleted_steps;
}

void compare_sums::add(const pair_rec& row) {
  steps.add(row);
  (pair_out_of_module(row) ? out_of_module : in_module).add(row);
  if (row.after_rec != nullptr) after.add(*row.after_rec);
  if (row.before_rec != nullptr) before.add(*row.before_rec);
}

namespace {

// Only ASCII a to z are changed. Bytes of 0x80 and above, such as multibyte characters, stay as
// they are.
unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

// A text with the hash of its bytes (upper-cased when compared ignoring case).
struct group_key {
  bool present = false;
  std::string text;
  std::uint64_t hash = 0;

  void set(const char* s, bool ignore_case) {
    present = true;
    text = s != nullptr ? s : "";
    // This is 64-bit FNV-1a. Hashing the upper-cased bytes when case is ignored gives texts that
    // differ only in ASCII case equal hashes, which same_key's first check relies on.
    hash = 1469598103934665603ULL;
    for (unsigned char c : text) hash = (hash ^ (ignore_case ? upper(c) : c)) * 1099511628211ULL;
  }
};

bool same_key(const group_key& a, const group_key& b, bool ignore_case) {
  // A differing hash or length rules out a match at once. Equal hashes are still checked byte by
  // byte, because different texts can share a hash.
  if (a.hash != b.hash || a.text.size() != b.text.size()) return false;
  if (!ignore_case) return a.text == b.text;
  for (std::size_t i = 0; i < a.text.size(); ++i)
    if (upper(static_cast<unsigned char>(a.text[i])) != upper(static_cast<unsigned char>(b.text[i]))) return false;
  return true;
}

std::string class_key_of(const module_rec& rec) {
  char key[kClassNameSize];
  record_class_key(rec, key);
  return key;
}

}  // namespace

int group_count_rows(count_grouping key, record_sums& grand, const count_group_writer& write) {
  const int side = g_current_side;
  module_rec* records = side == 0 ? g_after_records : g_before_records;
  // With no array the count is 0, so no group is written and 0 is returned.
  const int count = records == nullptr ? 0 : (side == 0 ? g_after_count : g_before_count);
  const bool ignore_case = key == count_grouping::file;
  std::vector<int> remaining;
  // Keys are indexed by record index. Unmarked records keep empty keys but are never scanned.
  std::vector<group_key> keys(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (!records[i].marked) continue;
    remaining.push_back(i);
    if (key == count_grouping::file)
      keys[i].set(records[i].path, true);
    else
      keys[i].set(class_key_of(records[i]).c_str(), false);
  }
  std::vector<int> rest;
  // Each pass takes the first remaining row as leader, and the leader matches itself, so every
  // pass removes at least one row and the loop ends. Marked paths A, B, a, B give the groups {0,
  // 2} and {1, 3}.
  while (!remaining.empty()) {
    const int lead = remaining.front();
    count_group group{};
    group.leader = &records[lead];
    if (key == count_grouping::klass) copy_cut(group.class_key, keys[lead].text.c_str());
    rest.clear();
    for (int i : remaining) {
      if (!same_key(keys[i], keys[lead], ignore_case)) {
        rest.push_back(i);
        continue;
      }
      group.sums.add(records[i]);
      grand.add(records[i]);
      records[i].marked = 0;
    }
    // On a failed write the members of this group are already unmarked and counted in grand, while
    // the later groups stay marked.
    if (write(group) != 0) return kReportWriteFailed;
    // The rows that did not match become the next pass's candidates.
    remaining.swap(rest);
  }
  return 0;
}

int group_compare_rows(compare_grouping key, compare_sums& grand, const compare_group_writer& write) {
  const int count = g_compare_pairs_tbl == nullptr ? 0 : g_pair_count;
  std::vector<int> remaining;
  // The key of each row's after record and of its before record.
  std::vector<group_key> after_keys(static_cast<std::size_t>(count));
  std::vector<group_key> before_keys(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const pair_rec& row = g_compare_pairs_tbl[i];
    // Rows with neither record get no key and never take part.
    if (!row.pair_marked || (row.after_rec == nullptr && row.before_rec == nullptr)) continue;
    remaining.push_back(i);
    if (key == compare_grouping::file) {
      if (row.after_rec) after_keys[i].set(row.after_rec->path, true);
      if (row.before_rec) before_keys[i].set(row.before_rec->path, true);
    } else {
      // Unlike the count grouping, class keys here are compared ignoring ASCII case.
      if (row.after_rec) after_keys[i].set(class_key_of(*row.after_rec).c_str(), true);
      if (row.before_rec) before_keys[i].set(class_key_of(*row.before_rec).c_str(), true);
    }
  }
  std::vector<int> rest;
  while (!remaining.empty()) {
    const int lead = remaining.front();
    const pair_rec& leader = g_compare_pairs_tbl[lead];
    // The class grouping compares every row with the leader's one class key.
    const group_key& lead_class = after_keys[lead].present ? after_keys[lead] : before_keys[lead];
    compare_group group{};
    group.leader = &leader;
    if (key == compare_grouping::klass) copy_cut(group.class_key, lead_class.text.c_str());
    rest.clear();
    for (int i : remaining) {
      bool match = false;
      // After keys are compared when both the leader and the row have an after record, otherwise
      // before keys when both have a before record. A leader with only an after record and a row
      // with only a before record never match, so that row leads a later group.
      if (after_keys[lead].present && after_keys[i].present) {
        match = same_key(after_keys[i], key == compare_grouping::file ? after_keys[lead] : lead_class, true);
      } else if (before_keys[lead].present && before_keys[i].present) {
        match = same_key(before_keys[i], key == compare_grouping::file ? before_keys[lead] : lead_class, true);
      }
      if (!match) {
        rest.push_back(i);
        continue;
      }
      pair_rec& row = g_compare_pairs_tbl[i];
      // The group's before record comes from the first member that has one, as members are taken
      // in remaining order.
      if (group.before_rec == nullptr) group.before_rec = row.before_rec;
      group.sums.add(row);
      grand.add(row);
      row.pair_marked = 0;
    }
    if (write(group) != 0) return kReportWriteFailed;
    remaining.swap(rest);
  }
  return 0;
}
