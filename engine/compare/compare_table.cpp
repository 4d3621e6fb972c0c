// The comparison table build: candidate search, partner choice and the two
// phases that write the rows. See compare_table.h for the rules as a whole.
#include "engine/compare/compare_table.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "config/autoexec_file.h"
#include "config/lang_def.h"
#include "config/log_file.h"
#include "config/settings_block.h"
#include "config/text_utils.h"
#include "engine/compare/compare_index.h"
#include "engine/compare/head_text.h"
#include "engine/compare/path_distance.h"
#include "engine/count/stop_flag.h"
#include "platform/user_message.h"
#include "results/class_name.h"
#include "results/record_fields.h"

using cmp_detail::class_entries_equal;
using cmp_detail::g_active_index;

module_rec* g_candidate_recs[kMaxCandidates];

namespace {

// Start value of the best depth and distance of the partner choice.
constexpr int kNoBest = 522;
// Stored distances are capped here (plus one).
constexpr int kMaxStoredDistance = 255;

bool g_index_enabled = true;

// Beside the candidate list while the partner is chosen: entry k tells
// whether g_candidate_recs[k] has the after record's file name.
bool g_same_name[kMaxCandidates];

// Steps of the partner choice after the nearest admissible candidates (the
// first n of g_candidate_recs, at best_depth and best_distance) were found.
int pick_among_nearest(int n, int best_depth, int best_distance, module_rec* after, int after_index,
                       const DEdEvar& conv, int* out_distance);

// The run of consecutive before records with one path that cmp_keep_deleted
// looked at last: [first, end), and whether one of them is paired.
struct deleted_run {
  int first = 0;
  int end = 0;
  int keep = 0;
};
deleted_run g_deleted_run;

const char* text_or_empty(const char* text) { return text ? text : ""; }

// The folder distance of two records' paths (after side, before side).
int record_distance(const module_rec* after, const module_rec* before, int* names_differ, int* depth) {
  int result = 0;
  if (g_active_index != nullptr && g_active_index->distance(after, before, &result, names_differ, depth))
    return result;
  return path_distance(after->path, before->path, names_differ, depth);
}

// A candidate is admissible when the setting lets its file name be what it is.
bool admissible(int names_differ) {
  const int flag = g_sys_settings.mdcmpflg;
  return flag == 0 || (flag == 1 && names_differ == 0);
}

// Takes a paired before record out of its row (whose after record becomes
// new), so that it can be paired anew.
void release(module_rec* before) {
  const std::uint32_t row = before->table_row;
  if (g_compare_pairs_tbl != nullptr && row < static_cast<std::uint32_t>(g_pair_capacity) &&
      g_compare_pairs_tbl[row].before_rec == before)
    g_compare_pairs_tbl[row].before_rec = nullptr;
  before->paired = 0;
  before->table_row = 0;
  before->cmp_distance = 0;
}

// Whether two after records stand in classes of one name, as the candidate
// search compares classes: both without a class, or both with class entries
// that give the same class name. The entry texts themselves may differ (a
// class of a repeated name carries its re-read head as its entry).
bool same_class_name(const module_rec& a, const module_rec& b, int mode) {
  if (a.class_entry == nullptr || b.class_entry == nullptr) return a.class_entry == b.class_entry;
  char a_class[kClassNameSize] = "";
  char b_class[kClassNameSize] = "";
  cmp_detail::record_class_name(&a, a.class_entry, a_class);
  cmp_detail::record_class_name(&b, b.class_entry, b_class);
  return str_compare_mode(a_class, b_class, mode) == 0;
}

// How many after records before after_index share this one's path (ignoring
// ASCII case), name and class name: the position of this record among
// modules of one name in one file, which picks its default among the
// candidates of that name.
int earlier_same_modules(const module_rec* after, int after_index) {
  auto same = [after](int e) {
    const module_rec& r = g_after_records[e];
    if (&r == after) return false;
    const int mode = cmp_compare_mode(&r);
    return str_compare_mode(r.path, after->path, 1) == 0 &&
           str_compare_mode(r.module_name, after->module_name, mode) == 0 && same_class_name(r, *after, mode);
  };
  int k = 0;
  const int limit = after_index < g_after_count ? after_index : g_after_count;
  if (g_active_index != nullptr) {
    for (int e : g_active_index->same_after_path(after_index)) {
      if (e >= limit) break;
      if (same(e)) ++k;
    }
    return k;
  }
  for (int e = 0; e < limit; ++e)
    if (same(e)) ++k;
  return k;
}

// cmp_candidates_by_file2 over the before records that share the after
// record's file name, given in array order.
template <typename Indices>
int collect_out_of_module(const Indices& same_file_name) {
  int count = 0;
  bool replace = false;
  for (int j : same_file_name) {
    if (count >= kMaxCandidates) break;
    module_rec* rec = &g_before_records[j];
    cmp_detail::collect_out_of_module_step(rec, cmp_is_out_of_module(rec), count, replace);
  }
  return count;
}

// The before records whose joined path has after record i's file name, found
// by testing every one.
std::vector<int> scan_same_file_name(int after_index) {
  std::vector<int> found;
  const std::string key = cmp_detail::file_name_key(0, g_after_records[after_index].path);
  for (int j = 0; j < g_before_count; ++j)
    if (cmp_detail::file_name_key(1, g_before_records[j].path) == key) found.push_back(j);
  return found;
}

bool valid_after(int after_index) {
  return g_after_records != nullptr && after_index >= 0 && after_index < g_after_count && g_before_records != nullptr;
}

// Writes a row for after (may be null) and before (may be null). Returns
// false when the table is over: the row was the last one it holds (written
// but not counted), or there was no room at all.
bool write_row(module_rec* after, module_rec* before) {
  if (g_compare_pairs_tbl == nullptr || g_pair_count >= g_pair_capacity) return false;
  const std::int32_t row = g_pair_count;
  pair_rec& r = g_compare_pairs_tbl[row];
  r.after_rec = after;
  r.before_rec = before;
  for (module_rec* rec : {after, before}) {
    if (rec == nullptr) continue;
    rec->paired = 1;
    rec->table_row = static_cast<std::uint32_t>(row);
  }
  if (g_pair_count < g_pair_capacity - 1) {
    ++g_pair_count;
    return true;
  }
  return false;
}

void show_progress(platform::Progress& progress, int index) {
  char label[64];
  std::snprintf(label, sizeof label, "Create comparison table\nNo.%6d Analyzing", index);
  progress.set_label(label);
}

// Makes the index live for one table build.
class IndexScope {
 public:
  explicit IndexScope(const namerule_list& rules) {
    if (g_index_enabled) {
      index_ = std::make_unique<cmp_detail::CandidateIndex>(rules);
      g_active_index = index_.get();
    }
  }
  ~IndexScope() { g_active_index = nullptr; }
  IndexScope(const IndexScope&) = delete;
  IndexScope& operator=(const IndexScope&) = delete;

 private:
  std::unique_ptr<cmp_detail::CandidateIndex> index_;
};

}  // namespace

bool cmp_index_enable(bool on) {
  const bool previous = g_index_enabled;
  g_index_enabled = on;
  return previous;
}

int cmp_compare_mode(const module_rec* rec) {
  const lang_def* def = cmp_detail::record_lang(rec);
  return (def ? def->striflg : 0) | g_sys_settings.striflg;
}

bool cmp_is_out_of_module(const module_rec* rec) { return is_out_of_module_name(rec->module_name) == 1; }

int cmp_candidates_by_file(int after_index) {
  if (!valid_after(after_index)) return 0;
  int count = 0;
  auto collect = [&count](const std::vector<int>& found) {
    for (int j : found) {
      if (count >= kMaxCandidates) break;
      g_candidate_recs[count++] = &g_before_records[j];
    }
  };
  if (g_active_index != nullptr) {
    collect(g_active_index->same_file_name(after_index));
  } else {
    collect(scan_same_file_name(after_index));
  }
  return count;
}

int cmp_candidates_by_file2(int after_index) {
  if (!valid_after(after_index)) return 0;
  if (g_active_index != nullptr) return collect_out_of_module(g_active_index->same_file_name(after_index));
  return collect_out_of_module(scan_same_file_name(after_index));
}

int cmp_candidates_by_module(int after_index, const namerule_list& rules) {
  if (!valid_after(after_index)) return 0;
  const module_rec& after = g_after_records[after_index];
  const int mode = cmp_compare_mode(&after);

  if (cmp_is_out_of_module(&after)) {
    const int found = cmp_candidates_by_file2(after_index);
    int count = 0;
    for (int c = 0; c < found; ++c)
      if (class_entries_equal(after.class_entry, g_candidate_recs[c]->class_entry, mode))
        g_candidate_recs[count++] = g_candidate_recs[c];
    return count;
  }

  if (g_active_index != nullptr) return g_active_index->module_candidates(after_index, mode);

  int count = 0;
  for (int j = 0; j < g_before_count && count < kMaxCandidates; ++j) {
    module_rec& before = g_before_records[j];
    char after_class[kClassNameSize] = "";
    char before_class[kClassNameSize] = "";
    if (after.class_entry != nullptr && before.class_entry != nullptr) {
      char a[kNameruleTextSize] = "";
      char b[kNameruleTextSize] = "";
      namerule_apply(after.class_entry, before.class_entry, a, b, rules, mode);
      cmp_detail::record_class_name(&after, a, after_class);
      cmp_detail::record_class_name(&before, b, before_class);
      if (str_compare_mode(after_class, before_class, mode) != 0) continue;
    } else if (after.class_entry != nullptr || before.class_entry != nullptr) {
      continue;
    }
    char a[kNameruleTextSize];
    char b[kNameruleTextSize];
    std::memcpy(a, after_class, sizeof a);
    std::memcpy(b, before_class, sizeof b);
    namerule_apply(after.module_name, before.module_name, a, b, rules, mode);
    if (str_compare_mode(a, b, mode) == 0) g_candidate_recs[count++] = &before;
  }
  return count;
}

int cmp_pick_partner(int count, module_rec* after, int after_index, const DEdEvar& conv, int* out_distance) {
  if (count < 0) return -2;
  if (count == 0) return -1;
  if (count > kMaxCandidates) count = kMaxCandidates;
  bool* same_name = g_same_name;

  // The nearest admissible candidates, in order.
  int best_depth = kNoBest;
  int best_distance = kNoBest;
  int n = 0;
  // An admissible candidate in the after record's own folder beats every
  // other; the index finds those without measuring each distance.
  if (g_active_index != nullptr) n = g_active_index->same_folder_candidates(after, count, same_name, admissible);
  if (n > 0) {
    best_depth = 0;
    best_distance = 0;
  } else {
    for (int c = 0; c < count; ++c) {
      module_rec* candidate = g_candidate_recs[c];
      int names_differ = 1;
      int depth = 0;
      const int distance = record_distance(after, candidate, &names_differ, &depth);
      if (depth <= best_depth && distance < best_distance) {
        if (!admissible(names_differ)) continue;
        g_candidate_recs[0] = candidate;
        same_name[0] = names_differ == 0;
        n = 1;
        best_depth = depth;
        best_distance = distance;
      } else if (depth == best_depth && distance == best_distance) {
        if (!admissible(names_differ)) continue;
        g_candidate_recs[n] = candidate;
        same_name[n] = names_differ == 0;
        ++n;
      }
    }
  }
  return pick_among_nearest(n, best_depth, best_distance, after, after_index, conv, out_distance);
}

namespace {

int pick_among_nearest(int n, int best_depth, int best_distance, module_rec* after, int after_index,
                       const DEdEvar& conv, int* out_distance) {
  const sys_settings& settings = g_sys_settings;
  const lang_def* def = cmp_detail::record_lang(after);
  const bool out_of_module = cmp_is_out_of_module(after);
  const bool* same_name = g_same_name;

  if (best_distance > settings.pathcnt) n = 0;

  // Of several, those of the same file name, when there are any.
  if (n >= 2) {
    int kept = 0;
    for (int c = 0; c < n; ++c)
      if (same_name[c]) g_candidate_recs[kept++] = g_candidate_recs[c];
    if (kept > 0) n = kept;
  }

  module_rec* default_partner = nullptr;
  if (n >= 2 && !out_of_module) {
    // Modules of one name in one file pair in order, unless the parameter
    // lists tell them apart.
    const int k = earlier_same_modules(after, after_index);
    if (k < n) default_partner = g_candidate_recs[k];
    int last_passed = -1;
    const int passed = cmp_param_check(after, g_candidate_recs, n, &last_passed, &settings, def, conv);
    if (passed >= 1) n = passed;
  }

  if (n >= 2 && out_of_module) {
    int free_at = -1;
    for (int c = 0; c < n && free_at < 0; ++c)
      if (g_candidate_recs[c]->paired == 0) free_at = c;
    if (free_at >= 0) {
      g_candidate_recs[0] = g_candidate_recs[free_at];
      n = 1;
    } else {
      module_rec* last = g_candidate_recs[n - 1];
      if (static_cast<int>(last->cmp_distance) - 1 > best_distance) {
        release(last);
        g_candidate_recs[0] = last;
        n = 1;
      } else {
        n = 0;
      }
    }
  }

  if (n == 1 && out_of_module && g_candidate_recs[0]->paired != 0) {
    module_rec* only = g_candidate_recs[0];
    if (static_cast<int>(only->cmp_distance) - 1 > best_distance) {
      release(only);
    } else {
      n = 0;
    }
  }

  // A candidate already paired is taken over only by an after record at no
  // greater distance than its partner whose parameters match.
  if (n < 2 && !out_of_module && settings.fcmpmode == 0 && g_candidate_recs[0]->paired != 0) {
    module_rec* first = g_candidate_recs[0];
    n = 0;
    best_depth = kNoBest;
    best_distance = kNoBest;
    module_rec* partner = nullptr;
    if (g_compare_pairs_tbl != nullptr && first->table_row < static_cast<std::uint32_t>(g_pair_capacity))
      partner = g_compare_pairs_tbl[first->table_row].after_rec;
    if (partner != nullptr) {
      int names_differ = 1;
      int depth = 0;
      const int distance = record_distance(partner, first, &names_differ, &depth);
      if (admissible(names_differ) && depth <= best_depth && distance < best_distance) {
        best_depth = depth;
        best_distance = distance;
      }
    }
    int names_differ = 1;
    int depth = 0;
    const int distance = record_distance(after, first, &names_differ, &depth);
    if (depth <= best_depth && distance <= best_distance && names_differ == 0) {
      int last_passed = -1;
      if (cmp_param_check(after, g_candidate_recs, 1, &last_passed, &settings, def, conv) == 1) {
        release(first);
        n = 1;
      }
    }
  }

  if (n >= 2 && default_partner != nullptr) {
    g_candidate_recs[0] = default_partner;
    n = 1;
  }

  *out_distance = (best_distance < kMaxStoredDistance ? best_distance : kMaxStoredDistance) + 1;
  return n == 1 ? 0 : -1;
}

// cmp_pick_partner over after record i's candidates: those of its own folder
// from the index when it has any, else the full list of its unit.
int choose_partner(int after_index, bool by_module, const namerule_list& rules, const DEdEvar& conv,
                   int* out_distance) {
  module_rec* after = &g_after_records[after_index];
  if (g_active_index != nullptr) {
    const int n = g_active_index->own_folder_candidates(after_index, by_module, cmp_compare_mode(after), g_same_name,
                                                        admissible);
    if (n > 0) return pick_among_nearest(n, 0, 0, after, after_index, conv, out_distance);
  }
  const int count = by_module ? cmp_candidates_by_module(after_index, rules) : cmp_candidates_by_file(after_index);
  return cmp_pick_partner(count, after, after_index, conv, out_distance);
}

}  // namespace

int cmp_keep_deleted(int before_index) {
  if (g_sys_settings.delcmpmd != 1) return 1;
  if (g_before_records == nullptr || before_index < 0 || before_index >= g_before_count) return 0;
  deleted_run& run = g_deleted_run;
  if (before_index < run.first || before_index >= run.end) {
    const char* path = text_or_empty(g_before_records[before_index].path);
    auto same = [path](int j) { return std::strcmp(text_or_empty(g_before_records[j].path), path) == 0; };
    run.first = before_index;
    while (run.first > 0 && same(run.first - 1)) --run.first;
    run.end = before_index + 1;
    while (run.end < g_before_count && same(run.end)) ++run.end;
    run.keep = 0;
    for (int j = run.first; j < run.end && run.keep == 0; ++j)
      if (g_before_records[j].paired == 1) run.keep = 1;
  }
  return run.keep;
}

int make_compare_table(platform::Progress* progress, const namerule_list& rules, const DEdEvar& conv) {
  platform::NullProgress no_progress;
  platform::Progress& bar = progress ? *progress : no_progress;
  compare_table_clear();
  g_deleted_run = deleted_run{};
  IndexScope index(rules);

  const bool by_module = g_sys_settings.lcntknd != 0;
  bool over = false;
  bar.set_range(0, g_after_count);
  for (int i = 0; i < g_after_count; ++i) {
    bar.pump();
    if (g_stop_flag != 0) {
      log_write("make compare table STOP", nullptr, nullptr);
      return 1;
    }
    bar.set_position(i);
    show_progress(bar, i);
    module_rec* after = &g_after_records[i];
    int distance = 0;
    module_rec* partner = nullptr;
    if (choose_partner(i, by_module, rules, conv, &distance) == 0) {
      partner = g_candidate_recs[0];
      partner->cmp_distance = static_cast<std::uint16_t>(distance);
    }
    if (!write_row(after, partner)) {
      over = true;
      break;
    }
  }

  if (!over) {
    bar.set_range(0, g_before_count);
    for (int j = 0; j < g_before_count; ++j) {
      bar.set_position(j);
      module_rec* before = &g_before_records[j];
      if (before->paired != 0) continue;
      show_progress(bar, j);
      if (cmp_keep_deleted(j) == 1 && !write_row(nullptr, before)) {
        over = true;
        break;
      }
    }
  }

  if (over) {
    log_write("make compare table OVER", nullptr, nullptr);
    if (autoexec_msgmode() != 1) platform::show_warning(kMsgTableOver);
  }
  return 0;
}
