// The compare driver over small two-version files: the tally rules for new,
// deleted, unchanged and changed rows, the flags that change them, texts in
// different encodings, and the stop flag.
#include "engine/compare/step_compare.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "config/fixed_text.h"
#include "config/lang_def.h"
#include "config/path_join.h"
#include "config/settings_block.h"
#include "engine/count/def_builder.h"
#include "engine/count/stop_flag.h"
#include "test_support.h"

namespace {

class StepCompare : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_settings_ = std::make_unique<sys_settings>(g_sys_settings);
    saved_def_ = std::make_unique<lang_def>(g_lang_defs[0]);
    std::memset(&g_sys_settings, 0, sizeof g_sys_settings);
    g_sys_settings.delimit = 2;
    g_sys_settings.eofflg = 1;
    g_sys_settings.extfile_count = 1;
    test::def_builder d;
    d.name("c").c_like();
    g_lang_defs[0] = *d.get();
    g_after_root[0] = '\0';
    g_before_root[0] = '\0';
    set_stop(0);
  }
  void TearDown() override {
    g_sys_settings = *saved_settings_;
    g_lang_defs[0] = *saved_def_;
    set_stop(0);
  }

  // A whole-file record of a file written with the given bytes.
  module_rec* record(const std::string& name, const std::string& bytes, int encoding = 0) {
    paths_.push_back(dir_.file(name));
    test::write_bytes(paths_.back(), bytes);
    auto rec = std::make_unique<module_rec>();
    std::memset(rec.get(), 0, sizeof *rec);
    rec->path = paths_.back().c_str();
    rec->range_start = rec->alt_range_start = 0;
    rec->range_end = rec->alt_range_end = static_cast<std::uint32_t>(bytes.size() - 1);
    rec->start_line = rec->alt_start_line = 1;
    rec->text_encoding = static_cast<std::uint8_t>(encoding);
    records_.push_back(std::move(rec));
    return records_.back().get();
  }

  pair_rec compare(module_rec* after, module_rec* before) {
    pair_rec row{};
    row.after_rec = after;
    row.before_rec = before;
    test::RecordingProgress progress;
    DEdEvar conv;
    EXPECT_EQ(stepcmp_run(&row, 1, progress, conv), 0);
    return row;
  }

  test::ScratchDir dir_;
  std::vector<std::string> paths_;
  std::vector<std::unique_ptr<module_rec>> records_;

 private:
  std::unique_ptr<sys_settings> saved_settings_;
  std::unique_ptr<lang_def> saved_def_;
};

void expect_counts(const pair_rec& r, int n, int o, int c, int u, int d) {
  EXPECT_EQ(r.new_steps, n);
  EXPECT_EQ(r.original_steps, o);
  EXPECT_EQ(r.changed_steps, c);
  EXPECT_EQ(r.reused_steps, u);
  EXPECT_EQ(r.deleted_steps, d);
}

TEST_F(StepCompare, NewAndDeletedRows) {
  module_rec* a = record("a.c", "x = 1;\n// note\ny = 2;\n");
  expect_counts(compare(a, nullptr), 2, 0, 0, 0, 0);
  module_rec* b = record("b.c", "p;\nq;\nr;\n");
  expect_counts(compare(nullptr, b), 0, 3, 0, 0, 3);
  g_sys_settings.delcflg = 1;
  expect_counts(compare(nullptr, b), 0, 3, 3, 0, 3);
}

TEST_F(StepCompare, UnchangedRowIsReusedWhole) {
  module_rec* a = record("a.c", "x;\ny;\nz;\n");
  module_rec* b = record("b.c", "x;\n/* gone */\ny;\nz;\n");
  expect_counts(compare(a, b), 0, 0, 0, 3, 0);
}

TEST_F(StepCompare, ChangedRowTakesOriginalFromTheBeforeSide) {
  module_rec* a = record("a.c", "a;\nb;\nNEW;\nd;\ne;\nf;\n");
  module_rec* b = record("b.c", "a;\nb;\nOLD;\nd;\ne;\nf;\n");
  pair_rec r = compare(a, b);
  EXPECT_EQ(r.new_steps, 0);
  EXPECT_EQ(r.original_steps, 6);
  // Without [USECFLG] every line of a changed module counts as changed.
  EXPECT_EQ(r.changed_steps, 6);
  EXPECT_EQ(r.reused_steps, 0);
  g_sys_settings.usecflg = 1;
  pair_rec u = compare(a, b);
  EXPECT_EQ(u.changed_steps, 1);
  EXPECT_EQ(u.reused_steps, 5);
  EXPECT_EQ(u.original_steps, 6);
}

TEST_F(StepCompare, OneByteCleanedTextCountsAsAbsent) {
  module_rec* a = record("a.c", "// only a comment\n");
  module_rec* b = record("b.c", "p;\nq;\n");
  expect_counts(compare(a, b), 0, 2, 0, 0, 2);
}

TEST_F(StepCompare, SidesInOtherEncodingsCompareInShiftJis) {
  // The same two lines as UTF-8, Shift_JIS and EUC-JP.
  const std::string utf8 = "s = \"\xE6\x97\xA5\xE6\x9C\xAC\";\nt;\n";
  const std::string sjis = "s = \"\x93\xFA\x96\x7B\";\nt;\n";
  const std::string euc = "s = \"\xC6\xFC\xCB\xDC\";\nt;\n";
  module_rec* a = record("a.c", utf8, 1);
  expect_counts(compare(a, record("b.c", sjis, 2)), 0, 0, 0, 2, 0);
  expect_counts(compare(a, record("c.c", euc, 3)), 0, 0, 0, 2, 0);
}

TEST_F(StepCompare, AutoThreeAndOutOfModuleReuse) {
  module_rec* a = record("a.c", "a;\nb;\nNEW;\nd;\n");
  module_rec* b = record("b.c", "a;\nb;\nOLD;\nd;\n");
  g_sys_settings.nextlchk = 12;
  pair_rec r = compare(a, b);
  EXPECT_GT(r.changed_steps, 0);
  EXPECT_EQ(r.reused_steps, 0);
  g_sys_settings.moutusec = 1;
  copy_cut(a->module_name, "Out of module2");
  EXPECT_EQ(compare(a, b).reused_steps, 3);
}

TEST_F(StepCompare, UnreadableSideKeepsZeroCounts) {
  module_rec* a = record("a.c", "x;\ny;\n");
  module_rec* b = record("b.c", "x;\ny;\n");
  b->path = "/no/such/file.c";
  expect_counts(compare(a, b), 0, 0, 0, 0, 0);
}

TEST_F(StepCompare, StopEndsTheRun) {
  module_rec* a = record("a.c", "x;\n");
  pair_rec rows[2] = {};
  rows[0].after_rec = a;
  rows[1].after_rec = a;
  test::RecordingProgress progress;
  progress.on_pump = [](int) { set_stop(1); };
  DEdEvar conv;
  EXPECT_EQ(stepcmp_run(rows, 2, progress, conv), 1);
  EXPECT_EQ(rows[0].new_steps, 0);
}

}  // namespace
