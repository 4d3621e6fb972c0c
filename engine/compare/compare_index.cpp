// The candidate index of the comparison table build (see compare_index.h).
#include "engine/compare/compare_index.h"

#include <algorithm>
#include <cstring>

#include "config/byte_class.h"
#include "config/fixed_text.h"
#include "config/lang_def.h"
#include "config/path_join.h"
#include "config/settings_block.h"
#include "config/text_utils.h"
#include "engine/compare/compare_table.h"
#include "engine/compare/path_distance.h"
#include "results/class_name.h"
#include "results/record_fields.h"

namespace cmp_detail {

CandidateIndex* g_active_index = nullptr;

// Null for a null record or a language index outside 0..kMaxLangDefs-1, so callers never index
// g_lang_defs out of range.
const lang_def* record_lang(const module_rec* rec) {
  if (rec == nullptr || rec->lang_index < 0 || rec->lang_index >= kMaxLangDefs) return nullptr;
  return &g_lang_defs[rec->lang_index];
}

// out is emptied first. The definition's item count is clamped to 0..8, and a record without a
// definition passes 0 items and a null list to class_name_get.
void record_class_name(const module_rec* rec, const char* text, char* out) {
  out[0] = '\0';
  const lang_def* def = record_lang(rec);
  int items = def ? def->clsjdg_count : 0;
  if (items < 0) items = 0;
  if (items > 8) items = 8;
  class_name_get(text, out, items, def ? def->clsjdgs : nullptr);
}

// One step of collecting "Out of module" records into g_candidate_recs. An "Out of module" record
// is appended, or it overwrites the last entry when a paired module was passed since that entry
// was collected. Example: O1, paired P, O2 gives one entry, O2. O1, O2 gives two. Other records
// leave replace untouched. count is not bounded here, so the caller must keep it within the array.
void collect_out_of_module_step(module_rec* rec, bool out_of_module, int& count, bool& replace) {
  if (out_of_module) {
    if (replace && count > 0) {
      g_candidate_recs[count - 1] = rec;
    } else {
      g_candidate_recs[count++] = rec;
    }
    replace = false;
  } else if (rec->paired == 1) {
    replace = true;
  }
}

// Two null entries are equal and one null entry is unequal; otherwise mode 1 compares ignoring
// ASCII case.
bool class_entries_equal(const char* a, const char* b, int mode) {
  if (a == nullptr || b == nullptr) return a == b;
  return str_compare_mode(a, b, mode) == 0;
}

// Takes the key by value and folds each byte with bytes::fold, so keys that differ only in case
// under that fold become equal.
std::string fold_key_bytes(std::string key) {
  for (char& c : key) c = static_cast<char>(bytes::fold(static_cast<unsigned char>(c)));
  return key;
}

std::string fold_key(const char* text) { return fold_key_bytes(text ? text : ""); }

// The key is the folded file part of the side's joined path, so records of different folders that
// share a file name meet in one group.
std::string file_name_key(int side, const char* path) {
  char joined[kPathSize];
  char name[kPathSize];
  path_join(side, path, joined, 0);
  path_file_part(joined, name);
  return fold_key(name);
}

// Indexes the before records by folded file name, shape and class entry, and the after records by
// shape, by their matching before file-name group and by folded full path. The before loop runs
// first because the after loop looks up groups it created.
CandidateIndex::CandidateIndex(const namerule_list& rules) : rules_(rules) {
  // A null record array counts as zero records, so every per-record vector stays empty.
  const int after_count = g_after_records ? g_after_count : 0;
  const int before_count = g_before_records ? g_before_count : 0;

  // Records of one file share their path text and follow each other: work
  // each text out once.
  std::unordered_map<const char*, int> after_cache, before_cache;

  after_shape_.resize(static_cast<std::size_t>(after_count));
  after_file_group_.resize(static_cast<std::size_t>(after_count));
  after_path_group_.resize(static_cast<std::size_t>(after_count));
  before_shape_.resize(static_cast<std::size_t>(before_count));
  before_file_rank_.resize(static_cast<std::size_t>(before_count));
  before_file_out_rank_.resize(static_cast<std::size_t>(before_count));
  before_out_.resize(static_cast<std::size_t>(before_count));

  // Counts the "Out of module" records seen so far in each file-name group. It grows whenever new
  // groups appear, because the group count never shrinks.
  std::vector<int> outs_so_far;  // per file-name group
  const char* last_path = nullptr;
  int file_group = -1;
  for (int j = 0; j < before_count; ++j) {
    const module_rec& r = g_before_records[j];
    const std::size_t at = static_cast<std::size_t>(j);
    // The file-name group is looked up only when the path pointer changes. This relies on records
    // of one file sharing one path text and standing next to each other.
    if (j == 0 || r.path != last_path) {
      last_path = r.path;
      file_group = before_by_file_.id_of(file_name_key(1, r.path));
      outs_so_far.resize(before_by_file_.members.size(), 0);
    }
    // This must be set before before_folder(j) at the add below, which reads this very entry.
    before_shape_[at] = j > 0 && r.path == g_before_records[j - 1].path ? before_shape_[at - 1]
                                                                        : shape_of(1, r.path, before_cache);
    // The group's size before this record is added, which is the record's position in the group's
    // member list. Members are appended in ascending j, so the list stays sorted.
    before_file_rank_[at] = static_cast<int>(before_by_file_.members[static_cast<std::size_t>(file_group)].size());
    int& outs = outs_so_far[static_cast<std::size_t>(file_group)];
    // The number of "Out of module" records ahead of this one in its file-name group.
    // own_folder_out_of_module uses it to tell whether the full collection's limit would be
    // reached.
    before_file_out_rank_[at] = outs;
    before_out_[at] = is_out_of_module_name(r.module_name) == 1;
    if (before_out_[at]) ++outs;
    before_by_file_.add(file_group, before_folder(j), j);
    // Lets name_changed find the records whose class entry is a given record's module name.
    if (r.class_entry != nullptr) before_by_class_entry_[r.class_entry].push_back(j);
  }

  // Folded full path to an index in after_by_path_, so paths that differ only in case share one
  // list.
  std::unordered_map<std::string, int> path_groups;
  int path_group = -1;
  for (int i = 0; i < after_count; ++i) {
    const module_rec& r = g_after_records[i];
    const std::size_t at = static_cast<std::size_t>(i);
    if (i == 0 || r.path != g_after_records[i - 1].path) {
      after_shape_[at] = shape_of(0, r.path, after_cache);
      // find, not id_of: an after file name with no before record gets -1 and adds no group.
      file_group = before_by_file_.find(file_name_key(0, r.path));
      auto [it, added] = path_groups.emplace(fold_key(r.path), static_cast<int>(after_by_path_.size()));
      if (added) after_by_path_.emplace_back();
      path_group = it->second;
    } else {
      after_shape_[at] = after_shape_[at - 1];
    }
    after_file_group_[at] = file_group;
    after_path_group_[at] = path_group;
    after_by_path_[static_cast<std::size_t>(path_group)].push_back(i);
  }
}

// Ids are dense from 0 in first-seen order; a new key also gets an empty member list at the same
// index.
int CandidateIndex::group_set::id_of(const std::string& key) {
  auto [it, added] = ids.emplace(key, static_cast<int>(members.size()));
  if (added) members.emplace_back();
  return it->second;
}

// Unlike id_of, a missing key gives -1 and adds nothing.
int CandidateIndex::group_set::find(const std::string& key) const {
  auto found = ids.find(key);
  return found == ids.end() ? -1 : found->second;
}

namespace {

// Group in the high 32 bits and folder in the low 32 bits. Both pass through uint32 so a value
// cannot spill into the other half. Example: group 2, folder 5 gives 0x0000000200000005.
std::uint64_t group_folder_key(int group, int folder) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(group)) << 32) | static_cast<std::uint32_t>(folder);
}

// Moves a record from one list to another, both kept in array order.
void move_member(std::vector<int>& from, std::vector<int>& to, int index) {
  // Both lists are sorted ascending: the index is removed by binary search and inserted at its
  // sorted place.
  auto at = std::lower_bound(from.begin(), from.end(), index);
  if (at != from.end() && *at == index) from.erase(at);
  to.insert(std::lower_bound(to.begin(), to.end(), index), index);
}

}  // namespace

// Null also for a list that moves have emptied, so callers never get an empty run.
const std::vector<int>* CandidateIndex::group_set::in_folder(int group, int folder) const {
  if (group < 0 || folder < 0) return nullptr;
  auto found = by_folder.find(group_folder_key(group, folder));
  return found == by_folder.end() || found->second.empty() ? nullptr : &found->second;
}

// Per-folder lists stay sorted only because every caller adds indices in ascending order. An empty
// path has folder -1 and goes only into members.
void CandidateIndex::group_set::add(int group, int folder, int index) {
  members[static_cast<std::size_t>(group)].push_back(index);
  if (folder >= 0) by_folder[group_folder_key(group, folder)].push_back(index);
}

// Keeps the per-folder list in step with members. operator[] creates either list when it is
// missing.
void CandidateIndex::group_set::move(int from, int to, int folder, int index) {
  move_member(members[static_cast<std::size_t>(from)], members[static_cast<std::size_t>(to)], index);
  if (folder >= 0)
    move_member(by_folder[group_folder_key(from, folder)], by_folder[group_folder_key(to, folder)], index);
}

// -1 when the record's path split empty.
int CandidateIndex::before_folder(int before_index) const {
  return shapes_[static_cast<std::size_t>(before_shape_[static_cast<std::size_t>(before_index)])].folder_id;
}

CandidateIndex::~CandidateIndex() = default;

// Equal texts get one id, so comparing ids stands in for comparing texts in distance and the
// candidate filters.
int CandidateIndex::intern(const std::u16string& name) {
  auto [it, added] = name_ids_.emplace(name, static_cast<int>(name_ids_.size()));
  (void)added;
  return it->second;
}

// The cache is keyed by pointer, so repeated path texts are split once. Records whose folder
// sequences intern to the same ids share one folder_id. An empty shape keeps -1 and so never joins
// a folder list.
int CandidateIndex::shape_of(int side, const char* path, std::unordered_map<const char*, int>& cache) {
  auto found = cache.find(path);
  if (found != cache.end()) return found->second;
  const path_parts parts = split_record_path(side, path);
  shape s;
  s.empty = parts.empty;
  s.file = intern(parts.file);
  s.folders.reserve(parts.folders.size());
  for (const std::u16string& f : parts.folders) s.folders.push_back(intern(f));
  s.folder_id = -1;
  if (!s.empty) s.folder_id = folder_ids_.emplace(s.folders, static_cast<int>(folder_ids_.size())).first->second;
  shapes_.push_back(std::move(s));
  const int id = static_cast<int>(shapes_.size() - 1);
  cache.emplace(path, id);
  return id;
}

// Before indices with the after record's folded file name, ascending. The shared empty list is
// returned for an index out of range or a name no before record has.
const std::vector<int>& CandidateIndex::same_file_name(int after_index) const {
  static const std::vector<int> kNone;
  if (after_index < 0 || static_cast<std::size_t>(after_index) >= after_file_group_.size()) return kNone;
  const int group = after_file_group_[static_cast<std::size_t>(after_index)];
  return group < 0 ? kNone : before_by_file_.members[static_cast<std::size_t>(group)];
}

// The after records with the same folded path, this one included, ascending.
const std::vector<int>& CandidateIndex::same_after_path(int after_index) const {
  static const std::vector<int> kNone;
  if (after_index < 0 || static_cast<std::size_t>(after_index) >= after_path_group_.size()) return kNone;
  return after_by_path_[static_cast<std::size_t>(after_path_group_[static_cast<std::size_t>(after_index)])];
}

// Null for a record outside the indexed part of the after array, found by pointer range.
const CandidateIndex::shape* CandidateIndex::after_shape(const module_rec* rec) const {
  if (rec < g_after_records || rec >= g_after_records + after_shape_.size()) return nullptr;
  return &shapes_[static_cast<std::size_t>(after_shape_[static_cast<std::size_t>(rec - g_after_records)])];
}

const CandidateIndex::shape* CandidateIndex::before_shape(const module_rec* rec) const {
  if (rec < g_before_records || rec >= g_before_records + before_shape_.size()) return nullptr;
  return &shapes_[static_cast<std::size_t>(before_shape_[static_cast<std::size_t>(rec - g_before_records)])];
}

// False, with nothing written, when either record is not indexed. Names compare by interned id.
bool CandidateIndex::distance(const module_rec* after, const module_rec* before, int* result, int* names_differ,
                              int* depth) const {
  const shape* a = after_shape(after);
  const shape* b = before_shape(before);
  if (a == nullptr || b == nullptr) return false;
  *result = parts_distance(a->empty, a->file, a->folders, b->empty, b->file, b->folders,
                           [](int x, int y) { return x == y; }, names_differ, depth);
  return true;
}

// Compacts g_candidate_recs[0..count) in place, keeping only before records in the after record's
// folder that pass admissible. Admissible gets 0 for the same file name and 1 otherwise, and
// same_name is filled in step. Writing at n never overtakes reading at c.
int CandidateIndex::same_folder_candidates(const module_rec* after, int count, bool* same_name,
                                           bool (*admissible)(int)) {
  const shape* a = after_shape(after);
  if (a == nullptr || a->folder_id < 0) return 0;
  auto fits = [&](int c, bool* same) {
    const shape* b = before_shape(g_candidate_recs[c]);
    if (b == nullptr || b->folder_id != a->folder_id) return false;
    *same = b->file == a->file;
    return admissible(*same ? 0 : 1);
  };
  int first = 0;
  bool same = false;
  while (first < count && !fits(first, &same)) ++first;
  if (first == count) return 0;
  int n = 0;
  for (int c = first; c < count; ++c) {
    if (!fits(c, &same)) continue;
    g_candidate_recs[n] = g_candidate_recs[c];
    same_name[n] = same;
    ++n;
  }
  return n;
}

int CandidateIndex::admissible_near(const shape* after, const std::vector<int>& group, const std::vector<int>& near,
                                    bool* same_name, bool (*admissible)(int)) const {
  // When the group holds more than kMaxCandidates records, the full list would be capped at its
  // first kMaxCandidates members. Only near records ranked inside that cap are taken, and since
  // near is ascending the first one past it ends the loop.
  const bool all_held = group.size() <= static_cast<std::size_t>(kMaxCandidates);
  int n = 0;
  for (int j : near) {
    if (!all_held) {
      const auto rank = std::lower_bound(group.begin(), group.end(), j) - group.begin();
      if (rank >= kMaxCandidates) break;  // so are the later ones
    }
    const bool same = shapes_[static_cast<std::size_t>(before_shape_[static_cast<std::size_t>(j)])].file == after->file;
    if (!admissible(same ? 0 : 1)) continue;
    g_candidate_recs[n] = &g_before_records[j];
    same_name[n] = same;
    ++n;
  }
  return n;
}

// The stretches outside modules are collected over every before record of
// the file name, and an "Out of module" record that follows a paired module
// replaces the one collected last, across file boundaries. The records of the
// own folder are worked out alone when they stand together in that sequence
// (one file, or files of one name in a row): inside the run the collection
// does not depend on what came before it, and the run can only lose its last
// entry, to the next "Out of module" record after it when a paired module
// stands between. The full list's 10000 limit must not be reached before.
int CandidateIndex::own_folder_out_of_module(int after_index, const shape* after, int mode, bool* same_name,
                                             bool (*admissible)(int)) const {
  // Ranks go stale once a name change flips a record's "Out of module" status. From then on, 0
  // leaves the work to the full collection.
  if (!out_ranks_valid_) return 0;
  // The records between the run and the next "Out of module" record are
  // looked at one by one; a longer stretch is left to the full collection.
  constexpr int kLongestGap = 256;
  const std::vector<int>* near_found =
      before_by_file_.in_folder(after_file_group_[static_cast<std::size_t>(after_index)], after->folder_id);
  if (near_found == nullptr) return 0;
  const std::vector<int>& near = *near_found;
  const std::vector<int>& group = same_file_name(after_index);
  const int first = before_file_rank_[static_cast<std::size_t>(near.front())];
  const int last = before_file_rank_[static_cast<std::size_t>(near.back())];
  // The folder's records must form one contiguous run of the group. Example: ranks 4..6 over 3
  // records pass, while ranks 4 and 6 over 2 records give 0.
  if (last - first + 1 != static_cast<int>(near.size())) return 0;

  int count = 0;
  bool replace = false;
  // The run is collected from a fresh start, which the comment above shows gives the same entries
  // as the full collection.
  for (int j : near)
    collect_out_of_module_step(&g_before_records[j], before_out_[static_cast<std::size_t>(j)] != 0, count, replace);
  if (count == 0) return 0;

  // Up to where the full collection must run for the run's entries to be
  // what they are.
  int reach = last;
  // replace now tells whether a paired module ended the run. The first "Out of module" record
  // after the run then takes the run's last entry, and reach moves to it.
  for (std::size_t at = static_cast<std::size_t>(last) + 1; at < group.size(); ++at) {
    if (static_cast<int>(at) - last > kLongestGap) return 0;
    const int j = group[at];
    if (before_out_[static_cast<std::size_t>(j)]) {
      if (replace) {
        --count;
        reach = static_cast<int>(at);
      }
      break;
    }
    if (g_before_records[j].paired == 1) replace = true;
  }
  // The collection stops once it holds 10000; it cannot hold more than the
  // "Out of module" records before reach.
  if (before_file_out_rank_[static_cast<std::size_t>(group[static_cast<std::size_t>(reach)])] >= kMaxCandidates)
    return 0;

  // Each run entry must have an equal class entry under mode and pass admissible. Survivors are
  // compacted to the front.
  const module_rec& after_rec = g_after_records[after_index];
  int n = 0;
  for (int c = 0; c < count; ++c) {
    module_rec* rec = g_candidate_recs[c];
    const shape& b = shapes_[static_cast<std::size_t>(before_shape_[static_cast<std::size_t>(rec - g_before_records)])];
    const bool same_file = b.file == after->file;
    if (!class_entries_equal(after_rec.class_entry, rec->class_entry, mode)) continue;
    if (!admissible(same_file ? 0 : 1)) continue;
    g_candidate_recs[n] = rec;
    same_name[n] = same_file;
    ++n;
  }
  return n;
}

int CandidateIndex::own_folder_candidates(int after_index, bool by_module, int mode, bool* same_name,
                                          bool (*admissible)(int)) {
  // 0 for an index out of range, or for a path with no folder.
  if (after_index < 0 || static_cast<std::size_t>(after_index) >= after_shape_.size()) return 0;
  const module_rec& after_rec = g_after_records[after_index];
  const shape* after = after_shape(&after_rec);
  if (after == nullptr || after->folder_id < 0) return 0;
  if (!by_module) {
    const std::vector<int>* near =
        before_by_file_.in_folder(after_file_group_[static_cast<std::size_t>(after_index)], after->folder_id);
    if (near == nullptr) return 0;
    return admissible_near(after, same_file_name(after_index), *near, same_name, admissible);
  }
  if (is_out_of_module_name(after_rec.module_name) == 1)
    return own_folder_out_of_module(after_index, after, mode, same_name, admissible);
  // Only two tables exist, so any mode other than 1 becomes 0.
  mode = mode == 1 ? 1 : 0;
  const mode_table& t = table(mode);
  const int group = t.set.find(key_of(after_rec, mode, true));
  const std::vector<int>* near = t.set.in_folder(group, after->folder_id);
  if (near == nullptr) return 0;
  return admissible_near(after, t.set.members[static_cast<std::size_t>(group)], *near, same_name, admissible);
}

// The class and module name of one side as the rules leave them: the class
// entry replaced with an empty context and cut to its class name, then the
// module name replaced with that class name as context (empty without a
// class). The other side's text is empty; the rules never let it touch this
// side's.
CandidateIndex::names CandidateIndex::side_names(const module_rec& rec, int mode, bool after_side) const {
  // a holds the after side and b the before side. Both are overwritten with the class name before
  // the module name goes through the rules.
  names n;
  n.has_class = rec.class_entry != nullptr;
  char a[kNameruleTextSize] = "";
  char b[kNameruleTextSize] = "";
  char class_name[kClassNameSize] = "";
  if (n.has_class) {
    if (after_side) {
      namerule_apply(rec.class_entry, "", a, b, rules_, mode);
    } else {
      namerule_apply("", rec.class_entry, a, b, rules_, mode);
    }
    record_class_name(&rec, after_side ? a : b, class_name);
  }
  copy_cut(a, after_side ? class_name : "");
  copy_cut(b, after_side ? "" : class_name);
  if (after_side) {
    namerule_apply(rec.module_name, "", a, b, rules_, mode);
  } else {
    namerule_apply("", rec.module_name, a, b, rules_, mode);
  }
  n.class_name = class_name;
  n.module_name = after_side ? a : b;
  return n;
}

// "1" + class + NUL + module, or "0" + module. The NUL keeps class "ab" with module "c" apart from
// class "a" with module "bc", and the prefix keeps records with and without a class apart. Mode 1
// folds the whole key.
std::string CandidateIndex::key_of(const module_rec& rec, int mode, bool after_side) const {
  const names n = side_names(rec, mode, after_side);
  std::string key;
  if (n.has_class) {
    key = "1" + n.class_name;
    key += '\0';
  } else {
    key = "0";
  }
  key += n.module_name;
  return mode == 1 ? fold_key_bytes(key) : key;
}

// Built once, on first use. groups remembers each before record's group so that refresh can move
// it later.
CandidateIndex::mode_table& CandidateIndex::table(int mode) {
  mode_table& t = modes_[mode];
  if (t.built) return t;
  t.built = true;
  const int before_count = static_cast<int>(before_shape_.size());
  t.groups.resize(static_cast<std::size_t>(before_count));
  for (int j = 0; j < before_count; ++j) {
    const int group = t.set.id_of(key_of(g_before_records[j], mode, false));
    t.groups[static_cast<std::size_t>(j)] = group;
    t.set.add(group, before_folder(j), j);
  }
  return t;
}

// The before records with the after record's key, in array order, capped at kMaxCandidates.
// after_index is not range-checked here.
int CandidateIndex::module_candidates(int after_index, int mode) {
  mode = mode == 1 ? 1 : 0;
  const mode_table& t = table(mode);
  const int group = t.set.find(key_of(g_after_records[after_index], mode, true));
  if (group < 0) return 0;
  int count = 0;
  for (int j : t.set.members[static_cast<std::size_t>(group)]) {
    g_candidate_recs[count++] = &g_before_records[j];
    if (count >= kMaxCandidates) break;
  }
  return count;
}

// Only tables already built need updating; one built later computes the current keys anyway.
void CandidateIndex::refresh(int before_index) {
  for (int m = 0; m < 2; ++m) {
    mode_table& t = modes_[m];
    if (!t.built) continue;
    int& group = t.groups[static_cast<std::size_t>(before_index)];
    const int fresh = t.set.id_of(key_of(g_before_records[before_index], m, false));
    if (fresh == group) continue;
    t.set.move(group, fresh, before_folder(before_index), before_index);
    group = fresh;
  }
}

// Ranks were counted at construction, so a change in "Out of module" status turns the
// out-of-module shortcut off for this index.
void CandidateIndex::name_changed(const module_rec* rec) {
  const int before_count = static_cast<int>(before_shape_.size());
  if (rec >= g_before_records && rec < g_before_records + before_count) {
    const auto at = static_cast<std::size_t>(rec - g_before_records);
    if ((is_out_of_module_name(rec->module_name) == 1) != (before_out_[at] != 0)) out_ranks_valid_ = false;
    refresh(static_cast<int>(at));
  }
  // Records whose class entry is this record's name see a new class text.
  auto members = before_by_class_entry_.find(rec->module_name);
  if (members != before_by_class_entry_.end())
    for (int j : members->second) refresh(j);
}

}  // namespace cmp_detail
