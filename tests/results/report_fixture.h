// Small count and compare results for the list, mark, total and report
// tests: records filled by hand in the result arrays, one language "c" whose
// class keywords are "::" (the class before it) and "class" (a class head),
// and every global the writers read saved and restored around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/autoexec_file.h"
#include "config/keyword_state.h"
#include "config/lang_def.h"
#include "config/path_join.h"
#include "config/settings_block.h"
#include "config/startup.h"
#include "results/report_rules.h"
#include "results/result_store.h"
#include "test_support.h"

namespace test {

// "表" in Shift_JIS: its second byte is a backslash.
inline const char* const kSjisName = "\x95\x5C\"x\"";

class ReportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_settings_ = new sys_settings(g_sys_settings);
    saved_autoexec_ = new autoexec_rec(g_autoexec);
    std::memcpy(saved_stamp_, g_auto_stamp, sizeof saved_stamp_);
    std::memcpy(saved_program_folder_, g_program_folder, sizeof saved_program_folder_);
    saved_lang_ = new lang_def(g_lang_defs[0]);
    saved_side_ = g_current_side;

    std::memset(&g_sys_settings, 0, sizeof g_sys_settings);
    g_sys_settings.mdcutmax = 100;
    autoexec_reset();
    g_auto_stamp[0] = '\0';
    std::memset(&g_lang_defs[0], 0, sizeof(lang_def));
    std::strcpy(g_lang_defs[0].name, "c");
    g_lang_defs[0].clsjdg_count = 2;
    std::strcpy(g_lang_defs[0].clsjdgs[0].name, "::");
    g_lang_defs[0].clsjdgs[0].kind = 0;
    std::strcpy(g_lang_defs[0].clsjdgs[1].name, "class");
    g_lang_defs[0].clsjdgs[1].kind = 1;
    std::strcpy(g_after_root, "/src/new");
    std::strcpy(g_before_root, "/src/old");
    set_keyword_slots(0);
    search_title_set(-1, "");
    ASSERT_EQ(result_alloc(), 0);
    after_list_clear();
    before_list_clear();
    compare_table_clear();
  }

  void TearDown() override {
    result_free();
    g_sys_settings = *saved_settings_;
    g_autoexec = *saved_autoexec_;
    std::memcpy(g_auto_stamp, saved_stamp_, sizeof saved_stamp_);
    std::memcpy(g_program_folder, saved_program_folder_, sizeof saved_program_folder_);
    g_lang_defs[0] = *saved_lang_;
    g_current_side = saved_side_;
    g_after_root[0] = '\0';
    g_before_root[0] = '\0';
    set_keyword_slots(0);
    search_title_set(-1, "");
    delete saved_settings_;
    delete saved_autoexec_;
    delete saved_lang_;
  }


 public:
  static module_rec& add_record(module_rec* records, std::int32_t& count, const char* path, const char* name,
                                int total, int actual, int empty, int counted, int comment, int line, int hits) {
    module_rec& r = records[count++];
    r.path = path;
    std::strncpy(r.module_name, name, sizeof r.module_name - 1);
    r.lang_index = 0;
    r.total_steps = total;
    r.actual_steps = actual;
    r.empty_steps = empty;
    r.counted_bytes = counted;
    r.comment_bytes = comment;
    r.start_line = static_cast<std::uint32_t>(line);
    r.alt_start_line = static_cast<std::uint32_t>(line > 1 ? line - 1 : line);
    r.search_hits[0] = hits;
    return r;
  }

  // The count result of the after side: a.c with an "Out of module" part, a
  // class head and one of its methods; b.c with a name that needs quoting;
  // "A.C", the path of a.c in other letter case, with a module of class Foo.

 protected:
  void fill_count() {
    g_current_side = 0;
    module_rec* r = g_after_records;
    std::int32_t& n = g_after_count;
    add_record(r, n, "a.c", "Out of module", 10, 6, 3, 400, 40, 1, 0);
    module_rec& cls = add_record(r, n, "a.c", "class Foo", 20, 15, 2, 800, 100, 3, 1);
    add_record(r, n, "a.c", "Foo::run", 30, 20, 5, 1200, 200, 5, 2).class_entry = cls.module_name;
    add_record(r, n, "b.c", kSjisName, 7, 7, 0, 100, 0, 1, 0);
    add_record(r, n, "A.C", "bar", 5, 4, 1, 50, 5, 9, 1).class_entry = cls.module_name;
  }

  static pair_rec& add_pair(module_rec* after, module_rec* before, int added, int original, int changed,
                            int reused, int deleted) {
    pair_rec& p = g_compare_pairs_tbl[g_pair_count++];
    p.after_rec = after;
    p.before_rec = before;
    p.new_steps = added;
    p.original_steps = original;
    p.changed_steps = changed;
    p.reused_steps = reused;
    p.deleted_steps = deleted;
    return p;
  }

  // A compare result: two modified rows of a.c (one outside every module),
  // a new module of b.c, a re-used module of "A.C" in class "foo", and a
  // deleted module of c.c in class Foo.
  void fill_compare() {
    g_current_side = 1;
    module_rec* a = g_after_records;
    module_rec* b = g_before_records;
    std::int32_t& na = g_after_count;
    std::int32_t& nb = g_before_count;
    add_record(a, na, "a.c", "Out of module", 10, 6, 3, 400, 40, 1, 1);
    add_record(a, na, "a.c", "Foo::run", 30, 20, 5, 1200, 200, 5, 0);
    add_record(a, na, "b.c", "Bar::x", 8, 8, 0, 100, 0, 1, 2);
    add_record(a, na, "A.C", "foo::zap", 4, 3, 1, 40, 4, 7, 0);
    add_record(b, nb, "a.c", "Out of module", 9, 5, 3, 300, 30, 1, 0);
    add_record(b, nb, "a.c", "Foo::run", 25, 18, 4, 1000, 100, 4, 1);
    add_record(b, nb, "c.c", "Foo::old", 6, 5, 1, 60, 6, 2, 0);
    add_record(b, nb, "a.c", "foo::zap", 4, 3, 1, 40, 4, 8, 0);
    add_pair(&a[0], &b[0], 1, 5, 0, 0, 0);
    add_pair(&a[1], &b[1], 5, 15, 3, 0, 2);
    add_pair(&a[2], nullptr, 8, 0, 0, 0, 0);
    add_pair(&a[3], &b[3], 0, 0, 0, 3, 0);
    add_pair(nullptr, &b[2], 0, 0, 0, 0, 6);
  }

  static void mark_all_records(module_rec* records, int count) {
    for (int i = 0; i < count; ++i) records[i].marked = 1;
  }
  static void mark_all_pairs() {
    for (int i = 0; i < g_pair_count; ++i) g_compare_pairs_tbl[i].pair_marked = 1;
  }

  ScratchDir scratch_;

 private:
  sys_settings* saved_settings_ = nullptr;
  autoexec_rec* saved_autoexec_ = nullptr;
  lang_def* saved_lang_ = nullptr;
  char saved_stamp_[sizeof g_auto_stamp];
  char saved_program_folder_[kPathSize];
  std::int32_t saved_side_ = 0;
};

}  // namespace test
