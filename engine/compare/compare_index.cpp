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

namespace cmp_detail {

CandidateIndex* g_active_index = nullptr;

const lang_def* record_lang(const module_rec* rec) {
  if (rec == nullptr || rec->lang_index < 0 || rec->lang_index >= kMaxLangDefs) return nullptr;
  return &g_lang_defs[rec->lang_index];
}

void record_class_name(const module_rec* rec, const char* text, char* out) {
  out[0] = '\0';
  const lang_def* def = record_lang(rec);
  int items = def ? def->clsjdg_count : 0;
  if (items < 0) items = 0;
  if (items > 8) items = 8;
  class_name_get(text, out, items, def ? def->clsjdgs : nullptr);
}

std::string fold_key(const char* text) {
  std::string key(text ? text : "");
  for (char& c : key) c = static_cast<char>(bytes::fold(static_cast<unsigned char>(c)));
  return key;
}

std::string file_name_key(int side, const char* path) {
  char joined[kPathSize];
  char name[kPathSize];
  path_join(side, path, joined, 0);
  path_file_part(joined, name);
  return fold_key(name);
}

CandidateIndex::CandidateIndex(const namerule_list& rules) : rules_(rules) {
  const int after_count = g_after_records ? g_after_count : 0;
  const int before_count = g_before_records ? g_before_count : 0;

  // Records of one file share their path text: split each text once.
  std::unordered_map<const char*, int> after_cache, before_cache;
  std::unordered_map<const char*, std::string> key_cache;

  after_shape_.resize(static_cast<std::size_t>(after_count));
  after_file_key_.resize(static_cast<std::size_t>(after_count));
  after_path_key_.resize(static_cast<std::size_t>(after_count));
  for (int i = 0; i < after_count; ++i) {
    const module_rec& r = g_after_records[i];
    after_shape_[static_cast<std::size_t>(i)] = shape_of(0, r.path, after_cache);
    after_file_key_[static_cast<std::size_t>(i)] = file_name_key(0, r.path);
    after_path_key_[static_cast<std::size_t>(i)] = fold_key(r.path);
    after_by_path_[after_path_key_[static_cast<std::size_t>(i)]].push_back(i);
  }
  before_shape_.resize(static_cast<std::size_t>(before_count));
  for (int j = 0; j < before_count; ++j) {
    const module_rec& r = g_before_records[j];
    before_shape_[static_cast<std::size_t>(j)] = shape_of(1, r.path, before_cache);
    auto found = key_cache.find(r.path);
    if (found == key_cache.end()) found = key_cache.emplace(r.path, file_name_key(1, r.path)).first;
    before_by_file_[found->second].push_back(j);
    if (r.class_entry != nullptr) before_by_class_entry_[r.class_entry].push_back(j);
  }
}

CandidateIndex::~CandidateIndex() = default;

int CandidateIndex::intern(const std::u16string& name) {
  auto [it, added] = name_ids_.emplace(name, static_cast<int>(name_ids_.size()));
  (void)added;
  return it->second;
}

int CandidateIndex::shape_of(int side, const char* path, std::unordered_map<const char*, int>& cache) {
  auto found = cache.find(path);
  if (found != cache.end()) return found->second;
  const path_parts parts = split_record_path(side, path);
  shape s;
  s.empty = parts.empty;
  s.file = intern(parts.file);
  s.folders.reserve(parts.folders.size());
  for (const std::u16string& f : parts.folders) s.folders.push_back(intern(f));
  shapes_.push_back(std::move(s));
  const int id = static_cast<int>(shapes_.size() - 1);
  cache.emplace(path, id);
  return id;
}

const std::vector<int>& CandidateIndex::same_file_name(int after_index) const {
  static const std::vector<int> kNone;
  if (after_index < 0 || static_cast<std::size_t>(after_index) >= after_file_key_.size()) return kNone;
  auto found = before_by_file_.find(after_file_key_[static_cast<std::size_t>(after_index)]);
  return found == before_by_file_.end() ? kNone : found->second;
}

const std::vector<int>& CandidateIndex::same_after_path(int after_index) const {
  static const std::vector<int> kNone;
  if (after_index < 0 || static_cast<std::size_t>(after_index) >= after_path_key_.size()) return kNone;
  auto found = after_by_path_.find(after_path_key_[static_cast<std::size_t>(after_index)]);
  return found == after_by_path_.end() ? kNone : found->second;
}

bool CandidateIndex::distance(const module_rec* after, const module_rec* before, int* result, int* names_differ,
                              int* depth) const {
  if (after < g_after_records || after >= g_after_records + after_shape_.size()) return false;
  if (before < g_before_records || before >= g_before_records + before_shape_.size()) return false;
  const shape& a = shapes_[static_cast<std::size_t>(after_shape_[static_cast<std::size_t>(after - g_after_records)])];
  const shape& b =
      shapes_[static_cast<std::size_t>(before_shape_[static_cast<std::size_t>(before - g_before_records)])];
  *result = parts_distance(a.empty, a.file, a.folders, b.empty, b.file, b.folders,
                           [](int x, int y) { return x == y; }, names_differ, depth);
  return true;
}

// The class and module name of one side as the rules leave them: the class
// entry replaced with an empty context and cut to its class name, then the
// module name replaced with that class name as context (empty without a
// class). The other side's text is empty; the rules never let it touch this
// side's.
CandidateIndex::names CandidateIndex::side_names(const module_rec& rec, int mode, bool after_side) const {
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

CandidateIndex::mode_table& CandidateIndex::table(int mode) {
  mode_table& t = modes_[mode == 1 ? 1 : 0];
  if (t.built) return t;
  t.built = true;
  const int before_count = static_cast<int>(before_shape_.size());
  t.before.resize(static_cast<std::size_t>(before_count));
  for (int j = 0; j < before_count; ++j) {
    names& n = t.before[static_cast<std::size_t>(j)];
    n = side_names(g_before_records[j], mode, false);
    t.buckets[fold_key(n.module_name.c_str())].push_back(j);
  }
  return t;
}

int CandidateIndex::module_candidates(int after_index, int mode) {
  const module_rec& after = g_after_records[after_index];
  mode_table& t = table(mode);
  const names a = side_names(after, mode, true);
  auto found = t.buckets.find(fold_key(a.module_name.c_str()));
  if (found == t.buckets.end()) return 0;
  int count = 0;
  for (int j : found->second) {
    const names& b = t.before[static_cast<std::size_t>(j)];
    if (a.has_class != b.has_class) continue;
    if (a.has_class && str_compare_mode(a.class_name.c_str(), b.class_name.c_str(), mode) != 0) continue;
    if (str_compare_mode(a.module_name.c_str(), b.module_name.c_str(), mode) != 0) continue;
    g_candidate_recs[count++] = &g_before_records[j];
    if (count >= kMaxCandidates) break;
  }
  return count;
}

void CandidateIndex::refresh(int before_index) {
  for (int m = 0; m < 2; ++m) {
    mode_table& t = modes_[m];
    if (!t.built) continue;
    names& n = t.before[static_cast<std::size_t>(before_index)];
    names fresh = side_names(g_before_records[before_index], m, false);
    const std::string old_key = fold_key(n.module_name.c_str());
    const std::string new_key = fold_key(fresh.module_name.c_str());
    n = std::move(fresh);
    if (old_key == new_key) continue;
    std::vector<int>& from = t.buckets[old_key];
    auto at = std::lower_bound(from.begin(), from.end(), before_index);
    if (at != from.end() && *at == before_index) from.erase(at);
    std::vector<int>& to = t.buckets[new_key];
    to.insert(std::lower_bound(to.begin(), to.end(), before_index), before_index);
  }
}

void CandidateIndex::name_changed(const module_rec* rec) {
  const int before_count = static_cast<int>(before_shape_.size());
  if (rec >= g_before_records && rec < g_before_records + before_count)
    refresh(static_cast<int>(rec - g_before_records));
  // Records whose class entry is this record's name see a new class text.
  auto members = before_by_class_entry_.find(rec->module_name);
  if (members != before_by_class_entry_.end())
    for (int j : members->second) refresh(j);
}

}  // namespace cmp_detail
