// A fixture for tests of the comparison table: fresh settings (files counted
// by module, LF line ends), the result arrays allocated, roots under the
// scratch folder with the base folders set to them, definition slots 0 and 1
// cleared (records use slot 0 unless told), and helpers to add records and to
// read the table back as text. Everything global is put back afterwards.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "config/autoexec_file.h"
#include "config/fixed_text.h"
#include "config/lang_def.h"
#include "config/path_join.h"
#include "config/settings_fixture.h"
#include "engine/compare/base_folder.h"
#include "engine/compare/compare_table.h"
#include "engine/compare/name_rules.h"
#include "engine/count/code_conversion.h"
#include "engine/count/stop_flag.h"
#include "results/result_store.h"

namespace test {

class TableFixture : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    for (int i = 0; i < 2; ++i) {
      saved_langs_[i] = std::make_unique<lang_def>(g_lang_defs[i]);
      g_lang_defs[i] = lang_def{};
    }
    saved_bases_[0] = g_base_folders[0];
    saved_bases_[1] = g_base_folders[1];
    copy_cut(saved_after_root_, g_after_root);
    copy_cut(saved_before_root_, g_before_root);
    saved_msgmode_ = g_autoexec.msgmode;
    g_autoexec.msgmode = 0;
    basefolder_clear(0);
    basefolder_clear(1);
    set_roots("new", "old");
    g_sys_settings.delimit = 2;
    g_sys_settings.lcntknd = 1;
    g_sys_settings.mdcutmax = 64;
    ASSERT_EQ(result_alloc(), 0);
    set_stop(0);
    namerule_clear();
    cmp_index_enable(true);
  }

  void TearDown() override {
    result_free();
    namerule_clear();
    set_stop(0);
    cmp_index_enable(true);
    for (int i = 0; i < 2; ++i) g_lang_defs[i] = *saved_langs_[i];
    g_base_folders[0] = saved_bases_[0];
    g_base_folders[1] = saved_bases_[1];
    copy_cut(g_after_root, saved_after_root_);
    copy_cut(g_before_root, saved_before_root_);
    g_autoexec.msgmode = saved_msgmode_;
    SettingsFixture::TearDown();
  }

  // Roots <scratch>/<after> and <scratch>/<before>, each its side's base folder.
  void set_roots(const std::string& after, const std::string& before) {
    copy_cut(g_after_root, dir_.file(after).c_str());
    copy_cut(g_before_root, dir_.file(before).c_str());
    basefolder_clear(0);
    basefolder_clear(1);
    basefolder_add(0, g_after_root);
    basefolder_add(1, g_before_root);
  }

  // The full path of a list row of the side.
  std::string full_path(int side, const std::string& row) const {
    return std::string(side == 0 ? g_after_root : g_before_root) + "/" + row;
  }

  // A text that lives as long as the test (paths, class entries).
  const char* keep(const std::string& text) { return texts_.emplace_back(text).c_str(); }

  // Adds a record to the side: path is the list row text, class_entry the
  // enclosing class's name text (or null).
  module_rec* add(int side, const std::string& path, const std::string& name, const char* class_entry = nullptr) {
    module_rec* records = side == 0 ? g_after_records : g_before_records;
    std::int32_t& count = side == 0 ? g_after_count : g_before_count;
    EXPECT_LT(count, g_record_capacity);
    module_rec& r = records[count++];
    r.path = keep(path);
    r.class_entry = class_entry;
    copy_cut(r.module_name, name.c_str());
    return &r;
  }

  // Adds a record whose head is the first occurrence of head in the file
  // (written before), up to the '{' that follows it.
  module_rec* add_head(int side, const std::string& path, const std::string& name, const std::string& head,
                       const char* class_entry = nullptr) {
    module_rec* r = add(side, path, name, class_entry);
    const std::string text = read_bytes(full_path(side, path));
    const std::size_t at = text.find(head);
    EXPECT_NE(at, std::string::npos) << head;
    const std::size_t body = text.find('{', at);
    r->range_start = static_cast<std::uint32_t>(at);
    r->range_length = static_cast<std::uint32_t>((body == std::string::npos ? text.size() : body) - at);
    return r;
  }

  void write_file(int side, const std::string& path, const std::string& text) {
    write_bytes(full_path(side, path), text);
  }

  int build() { return make_compare_table(&progress_, rules_, conv_); }

  // The rows as "a<i>-b<j>" (either side may be missing), space separated.
  static std::string rows() {
    std::string s;
    for (int r = 0; r < g_pair_count; ++r) {
      const pair_rec& p = g_compare_pairs_tbl[r];
      if (!s.empty()) s += ' ';
      if (p.after_rec) s += "a" + std::to_string(p.after_rec - g_after_records);
      s += '-';
      if (p.before_rec) s += "b" + std::to_string(p.before_rec - g_before_records);
    }
    return s;
  }

  std::string log_text() const { return read_bytes(dir_.file("mirtolumo.log")); }

  namerule_list rules_;
  DEdEvar conv_;
  RecordingProgress progress_;

 private:
  std::deque<std::string> texts_;
  std::unique_ptr<lang_def> saved_langs_[2];
  base_folder_slot saved_bases_[2];
  char saved_after_root_[kPathSize];
  char saved_before_root_[kPathSize];
  std::int32_t saved_msgmode_ = 0;
};

}  // namespace test
