// The index behind the comparison table's candidate search, for the table
// build only. It holds, per record, what the designed search would recompute
// for every pair: the file-name key of each record's joined path, the split
// folders of each path (for folder distances), and the before records'
// class and module names as the string-replacement rules leave them, bucketed
// by module name.
//
// The rules rewrite the after-change and the before-change text each by its
// own side's rules and class name (namerule_apply never lets one side's text
// or context touch the other's), so a before record's replaced names depend
// on that record and the compare mode alone and can be computed once. When a
// parameter check renames a before record, its entries (and those of the
// records whose class entry is its name) are computed again, so the index
// always answers what the full scan would answer at that moment.
//
// The nearest folder wins among candidates, and a candidate in the after
// record's own folder is nearest. So the index also keeps every candidate
// group split by folder: the candidates of the after record's own folder are
// found without collecting the others (whose number grows with every copy of
// a tree that shares the names), as long as the full list would have held
// them within its 10000 entries.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/compare/name_rules.h"
#include "results/result_store.h"

struct lang_def;

namespace cmp_detail {

// The language definition of a record, or nullptr when its index names no
// loaded definition.
const lang_def* record_lang(const module_rec* rec);

// The class name that the record's language gives for text (a replaced class
// entry), into out (kClassNameSize bytes).
void record_class_name(const module_rec* rec, const char* text, char* out);

// One before record of the "Out of module" collection (cmp_candidates_by_file2)
// into g_candidate_recs, which holds count: an "Out of module" record is
// appended, or replaces the last one collected when replace is set (a paired
// module came after it); a paired module sets replace.
void collect_out_of_module_step(module_rec* rec, bool out_of_module, int& count, bool& replace);

// Class entries are equal when both are absent or both texts are equal in the
// compare mode; one absent makes them different.
bool class_entries_equal(const char* a, const char* b, int mode);

// ASCII letters of a byte text folded to upper case: two texts are equal
// ignoring ASCII case exactly when their keys are equal.
std::string fold_key(const char* text);
std::string fold_key_bytes(std::string key);

// The file-name part of a record's path joined to its side's root, folded.
std::string file_name_key(int side, const char* path);

class CandidateIndex {
 public:
  explicit CandidateIndex(const namerule_list& rules);
  ~CandidateIndex();
  CandidateIndex(const CandidateIndex&) = delete;
  CandidateIndex& operator=(const CandidateIndex&) = delete;

  // The before records whose file-name key equals after record i's, in array
  // order.
  const std::vector<int>& same_file_name(int after_index) const;
  // The after records whose path equals after record i's ignoring ASCII case,
  // in array order.
  const std::vector<int>& same_after_path(int after_index) const;
  // cmp_candidates_by_module for a record that is not "Out of module": fills
  // g_candidate_recs, returns the count.
  int module_candidates(int after_index, int mode);
  // When an admissible candidate among the first count entries of
  // g_candidate_recs lies in the after record's own folder (distance 0), the
  // nearest-candidate choice keeps exactly those: they are moved to the front
  // in order, same_name[k] tells whether entry k has the after record's file
  // name, and their number is returned. Otherwise returns 0 and leaves the
  // list as it is. admissible(names_differ) is the [MDCMPFLG] rule.
  int same_folder_candidates(const module_rec* after, int count, bool* same_name, bool (*admissible)(int));
  // The nearest-candidate choice of after record i, when the candidate list
  // of its unit (by_module: the [LCNTKND] rule) would give one or more
  // admissible candidates in its own folder: those, in order, into
  // g_candidate_recs, with same_name[k] telling whether entry k has the
  // after record's file name; returns their number. Returns 0 when the list
  // holds none or the index cannot tell cheaply: the caller then collects the
  // full list. mode is the after record's compare mode.
  int own_folder_candidates(int after_index, bool by_module, int mode, bool* same_name, bool (*admissible)(int));
  // path_distance of the two records' paths; false when either record lies
  // outside its side's array (the caller then measures the texts).
  bool distance(const module_rec* after, const module_rec* before, int* result, int* names_differ,
                int* depth) const;
  // A record's module_name was rewritten.
  void name_changed(const module_rec* rec);

 private:
  struct shape {
    bool empty;
    int file;
    std::vector<int> folders;
    int folder_id;  // equal for equal folders; -1 for an empty path
  };
  struct names {
    bool has_class;
    std::string class_name;
    std::string module_name;
  };
  // Groups of before records, each named by a key text and kept in array
  // order, and each group split further by folder. Groups are numbered, so
  // that a record's group is looked up by its text once.
  struct group_set {
    std::unordered_map<std::string, int> ids;
    std::vector<std::vector<int>> members;
    std::unordered_map<std::uint64_t, std::vector<int>> by_folder;

    // The group of key, made when missing.
    int id_of(const std::string& key);
    // The group of key, -1 when there is none.
    int find(const std::string& key) const;
    // The members of group that lie in folder, nullptr when none do.
    const std::vector<int>* in_folder(int group, int folder) const;
    // Appends a record (records are added in array order).
    void add(int group, int folder, int index);
    // Moves a record from one group to another, keeping both in order.
    void move(int from, int to, int folder, int index);
  };
  struct mode_table {
    bool built = false;
    std::vector<int> groups;  // per before record, its group in set
    // All of a group are candidates.
    group_set set;
  };

  int before_folder(int before_index) const;
  // Of near (the members of group in one folder, both in array order), those
  // that the group's first 10000 hold and that are admissible.
  int admissible_near(const shape* after, const std::vector<int>& group, const std::vector<int>& near,
                      bool* same_name, bool (*admissible)(int)) const;
  // cmp_candidates_by_file2 narrowed to the after record's own folder.
  int own_folder_out_of_module(int after_index, const shape* after, int mode, bool* same_name,
                               bool (*admissible)(int)) const;

  int intern(const std::u16string& name);
  int shape_of(int side, const char* path, std::unordered_map<const char*, int>& cache);
  names side_names(const module_rec& rec, int mode, bool after_side) const;
  // The bucket key of a record's replaced names: equal keys exactly when the
  // class test and the name test of the mode pass.
  std::string key_of(const module_rec& rec, int mode, bool after_side) const;
  const shape* after_shape(const module_rec* rec) const;
  const shape* before_shape(const module_rec* rec) const;
  mode_table& table(int mode);
  void refresh(int before_index);

  const namerule_list& rules_;
  std::unordered_map<std::u16string, int> name_ids_;
  std::map<std::vector<int>, int> folder_ids_;
  std::vector<shape> shapes_;
  std::vector<int> after_shape_, before_shape_;
  // Before records by the file-name key of their joined path.
  group_set before_by_file_;
  // Per before record: its position in its file-name group, and how many
  // "Out of module" records stand before it there.
  std::vector<int> before_file_rank_, before_file_out_rank_;
  std::vector<char> before_out_;  // per before record: "Out of module"
  bool out_ranks_valid_ = true;   // no record changed its "Out of module" state
  // Per after record: the before file-name group of its file name (-1 for
  // none), and its group in after_by_path_.
  std::vector<int> after_file_group_, after_path_group_;
  // After records by path ignoring ASCII case, in array order.
  std::vector<std::vector<int>> after_by_path_;
  std::unordered_map<const char*, std::vector<int>> before_by_class_entry_;
  mode_table modes_[2];
};

// The index of the table build in progress, or nullptr.
extern CandidateIndex* g_active_index;

}  // namespace cmp_detail
