// Loaded definitions and the registry kept in step: loading into slots,
// loading all registered files, reloading by file time, deleting, and the
// rows of the definitions list.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/lang_def_file.h"
#include "lang_def_fixture.h"

namespace {

using test::LangDefTest;

void register_path(int i, const std::string& path) {
  copy_cut(g_sys_settings.edt_registry[i].path, path.c_str());
}

void touch_later(const std::string& path, int seconds) {
  auto t = std::filesystem::last_write_time(path);
  std::filesystem::last_write_time(path, t + std::chrono::seconds(seconds));
}

TEST_F(LangDefTest, LoadResultsForSlotsAndFiles) {
  edt("a.edt", {"[EXTNAME]", "a"});
  EXPECT_EQ(edt_load("a.edt", 100), -200);
  EXPECT_EQ(edt_load("a.edt", -2), -200);
  d(0).nonum = 7;
  EXPECT_EQ(edt_load("missing.edt", -1), -1);
  EXPECT_EQ(d(0).nonum, 7);  // a file that does not open leaves the slot alone
  EXPECT_EQ(edt_load("missing.edt", 0), -1);
  EXPECT_EQ(d(0).nonum, 7);
  g_sys_settings.extfile_count = 100;
  EXPECT_EQ(edt_load("a.edt", -1), -200);
}

// Each file that fails to load is named with why, and where a line is to
// blame, with its number; taking the failures forgets them.
TEST_F(LangDefTest, AFileThatFailsToLoadIsNamedWithItsLine) {
  test::write_bytes(dir_.file("empty.edt"), "");
  edt("bad.edt", {"[EXTNAME]", "b", "//+- a comment line", "[MULTJDG]", "1", ";", "x"});
  edt("cut.edt", {"[EXTNAME]", "c", "[COMMENT]", "1", "0"});
  const struct {
    const char* file;
    std::string why;
  } cases[] = {
      {"missing.edt", dir_.file("missing.edt") + ": cannot be opened"},
      {"empty.edt", dir_.file("empty.edt") + ": no [EXTNAME] (empty, or not a definition file)"},
      {"bad.edt", dir_.file("bad.edt") + ": line 7 (in [MULTJDG]) is invalid"},
      {"cut.edt", dir_.file("cut.edt") + ": the file ends inside [COMMENT] (after line 5)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(edt_load(c.file, -1), -1) << c.file;
    EXPECT_EQ(edt_take_failures(), c.why);
  }
  EXPECT_EQ(edt_take_failures(), "");
  edt("a.edt", {"[EXTNAME]", "a"});
  EXPECT_EQ(edt_load("a.edt", -1), 0);
  EXPECT_EQ(edt_take_failures(), "");
}

TEST_F(LangDefTest, RelativePathsAreTakenFromTheProgramFolder) {
  test::write_bytes(dir_.file("lang/sub.edt"), "[EXTNAME]\r\nsub\r\n");
  test::write_bytes(dir_.file("elsewhere/abs.edt"), "[EXTNAME]\r\nabs\r\n");
  edt("bare.edt", {"[EXTNAME]", "bare"});
  EXPECT_EQ(edt_load("bare.edt", -1), 0);
  EXPECT_EQ(edt_load("lang/sub.edt", -1), 0);
  const std::string abs = dir_.file("elsewhere/abs.edt");
  EXPECT_EQ(edt_load(abs.c_str(), -1), 0);
  EXPECT_EQ(count(), 3);
  EXPECT_STREQ(g_sys_settings.edt_registry[1].path, "lang/sub.edt");
  EXPECT_EQ(std::string(g_sys_settings.edt_registry[2].path), abs);
  EXPECT_STREQ(d(2).name, "abs");
}

TEST_F(LangDefTest, APathTooLongToRegisterIsRefused) {
  std::string name = std::string(517, 'p') + ".edt";  // 521 bytes
  edt(name, {"[EXTNAME]", "p"});
  EXPECT_EQ(edt_load(name.c_str(), -1), -1);
  EXPECT_EQ(count(), 0);
}

TEST_F(LangDefTest, AnAppendedDefinitionDoesNotInheritAnOldSlot) {
  d(0).comment_count = 3;
  copy_cut(d(0).comments[0].texts[0], "//");
  ASSERT_EQ(load("a.edt", {"[EXTNAME]", "a"}), 0);
  EXPECT_EQ(d(0).comment_count, 0);
  EXPECT_STREQ(d(0).comments[0].texts[0], "");
}

std::vector<std::string> registered() {
  std::vector<std::string> paths;
  for (const edt_file_rec* e : edt_registry_in_order()) paths.emplace_back(e->path);
  return paths;
}

TEST_F(LangDefTest, LoadAllClosesTheSlotsUpAndKeepsTheFailuresRegistered) {
  edt("ok1.edt", {"[EXTNAME]", "one"});
  edt("bad.edt", {"[EXTNAME]"});
  edt("ok2.edt", {"[EXTNAME]", "two"});
  edt("dup.edt", {"[EXTNAME]", "ONE"});
  test::write_bytes(dir_.file("empty.edt"), "");
  test::write_bytes(dir_.file("noname.edt"), "[NONUM]\r\n1\r\n");
  const std::vector<std::string> all = {"ok1.edt", "bad.edt",   "missing.edt", "ok2.edt",
                                        "dup.edt", "empty.edt", "noname.edt"};
  for (int i = 0; i < 7; ++i) register_path(i, all[i]);
  g_sys_settings.extfile_count = 7;
  copy_cut(d(3).name, "stale");  // left over from an earlier registry
  g_macro_slot = 0;

  EXPECT_NE(edt_load_all(), 0);
  EXPECT_EQ(g_macro_slot, -1);
  // What counting uses: the loaded ones only, in consecutive slots.
  EXPECT_EQ(count(), 2);
  EXPECT_STREQ(g_sys_settings.edt_registry[0].path, "ok1.edt");
  EXPECT_STREQ(g_sys_settings.edt_registry[1].path, "ok2.edt");
  for (int i = 2; i < 7; ++i) EXPECT_STREQ(g_sys_settings.edt_registry[i].path, "") << i;
  EXPECT_STREQ(d(0).name, "one");
  EXPECT_STREQ(d(1).name, "two");
  EXPECT_EQ(d(1).self_index, 1);
  EXPECT_STREQ(d(2).name, "");
  EXPECT_STREQ(d(3).name, "");
  // What the settings file keeps: every registered file, in its place.
  EXPECT_EQ(registered(), all);
  EXPECT_EQ(edt_unloaded_count(), 5);

  // The file times were refreshed, so nothing counts as changed.
  int changed = -1;
  EXPECT_EQ(edt_reload_changed(&changed), 0);
  EXPECT_EQ(changed, 0);

  // Mended files load at the next load of the registry, in registry order.
  edt("bad.edt", {"[EXTNAME]", "bad"});
  edt("empty.edt", {"[EXTNAME]", "empty"});
  EXPECT_NE(edt_load_all(), 0);
  EXPECT_EQ(count(), 4);
  EXPECT_STREQ(d(1).name, "bad");
  EXPECT_STREQ(d(2).name, "two");
  EXPECT_STREQ(d(3).name, "empty");
  EXPECT_EQ(registered(), all);

  // A deletion keeps the others in their places; a new settings list
  // replaces the whole registry.
  EXPECT_EQ(edt_delete(1), 0);
  EXPECT_EQ(registered(), (std::vector<std::string>{"ok1.edt", "missing.edt", "ok2.edt", "dup.edt", "empty.edt",
                                                    "noname.edt"}));
  edt_forget_unloaded();
  EXPECT_EQ(edt_load_all(), 0);
  EXPECT_EQ(registered(), (std::vector<std::string>{"ok1.edt", "ok2.edt", "empty.edt"}));
}

TEST_F(LangDefTest, ReloadReparsesChangedFilesAndUnloadsTheOnesThatFail) {
  ASSERT_EQ(load("a.edt", {"[EXTNAME]", "a"}), 0);
  ASSERT_EQ(load("b.edt", {"[EXTNAME]", "b"}), 0);
  ASSERT_EQ(load("c.edt", {"[EXTNAME]", "c"}), 0);
  ASSERT_EQ(load("d.edt", {"[EXTNAME]", "d"}), 0);
  ASSERT_EQ(edt_load_all(), 0);  // records the file times

  int changed = -1;
  EXPECT_EQ(edt_reload_changed(&changed), 0);
  EXPECT_EQ(changed, 0);

  edt("a.edt", {"[EXTNAME]", "a", "[NONUM]", "1"});
  touch_later(dir_.file("a.edt"), 10);
  edt("b.edt", {"[EXTNAME]", "C"});  // now clashes with c
  touch_later(dir_.file("b.edt"), 10);
  edt("c.edt", {"[EXTNAME]", "c", "[SPCCOUNT]", "1"});
  touch_later(dir_.file("c.edt"), 10);
  std::filesystem::remove(dir_.file("d.edt"));  // no file time: left as it is

  EXPECT_EQ(edt_reload_changed(&changed), -1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(d(0).nonum, 1);
  // c moved into b's slot and was examined there.
  EXPECT_STREQ(d(1).name, "c");
  EXPECT_EQ(d(1).spccount, 1);
  EXPECT_EQ(d(1).self_index, 1);
  EXPECT_STREQ(g_sys_settings.edt_registry[1].path, "c.edt");
  EXPECT_STREQ(d(2).name, "d");
  EXPECT_STREQ(g_sys_settings.edt_registry[2].path, "d.edt");
  EXPECT_STREQ(d(3).name, "");
  // b left its slot but stays registered, in its place.
  EXPECT_EQ(registered(), (std::vector<std::string>{"a.edt", "b.edt", "c.edt", "d.edt"}));

  EXPECT_EQ(edt_reload_changed(&changed), 0);
  EXPECT_EQ(changed, 0);

  // Mended, b is loaded again at the next activation, into the next slot.
  edt("b.edt", {"[EXTNAME]", "b"});
  touch_later(dir_.file("b.edt"), 20);
  EXPECT_EQ(edt_reload_changed(&changed), 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(count(), 4);
  EXPECT_STREQ(d(3).name, "b");
  EXPECT_EQ(d(3).self_index, 3);
  EXPECT_STREQ(g_sys_settings.edt_registry[3].path, "b.edt");
  EXPECT_EQ(edt_unloaded_count(), 0);
}

TEST_F(LangDefTest, DeleteMovesTheLaterDefinitionsDown) {
  for (const char* n : {"a", "b", "c"}) ASSERT_EQ(load(std::string(n) + ".edt", {"[EXTNAME]", n}), 0);
  g_macro_slot = 2;
  EXPECT_EQ(edt_delete(0), 0);
  EXPECT_EQ(g_macro_slot, -1);
  EXPECT_EQ(count(), 2);
  EXPECT_STREQ(d(0).name, "b");
  EXPECT_EQ(d(0).self_index, 0);
  EXPECT_STREQ(d(1).name, "c");
  EXPECT_EQ(d(1).self_index, 1);
  EXPECT_STREQ(d(2).name, "");
  EXPECT_STREQ(g_sys_settings.edt_registry[1].path, "c.edt");
  EXPECT_STREQ(g_sys_settings.edt_registry[2].path, "");
  EXPECT_EQ(edt_delete(100), -200);
  EXPECT_EQ(edt_delete(-1), -200);
  EXPECT_EQ(edt_delete(50), 0);  // not loaded: the count stays
  EXPECT_EQ(count(), 2);
}

TEST_F(LangDefTest, AFullTableRefusesAppendsAndDeletingFromItClearsTheLastSlot) {
  for (int i = 0; i < 100; ++i) {
    std::string n = "e" + std::to_string(i);
    ASSERT_EQ(load(n + ".edt", {"[EXTNAME]", n}), 0) << i;
  }
  EXPECT_EQ(load("extra.edt", {"[EXTNAME]", "extra"}), -200);
  EXPECT_EQ(edt_delete(50), 0);
  EXPECT_EQ(count(), 99);
  EXPECT_STREQ(d(50).name, "e51");
  EXPECT_STREQ(d(98).name, "e99");
  EXPECT_STREQ(d(99).name, "");
  EXPECT_STREQ(g_sys_settings.edt_registry[99].path, "");
  EXPECT_EQ(load("extra.edt", {"[EXTNAME]", "extra"}), 0);
  EXPECT_EQ(d(99).self_index, 99);
}

class FakeList : public EdtListView {
 public:
  int selected_row() const override { return selected; }
  void clear() override { rows.clear(); }
  void add_row(const char* caption, const char* name, const char* file) override {
    rows.push_back(std::string(caption) + "|" + name + "|" + file);
  }
  void select_row(int row) override { selected = row; }
  int selected = -1;
  std::vector<std::string> rows;
};

TEST_F(LangDefTest, TheListShowsNumberNameAndFileAndKeepsTheSelection) {
  test::write_bytes(dir_.file("lang/c.edt"), "[EXTNAME]\r\nc\r\n");
  edt("my.cpp.edt", {"[EXTNAME]", "cpp"});
  edt("noext", {"[EXTNAME]", "h"});
  ASSERT_EQ(edt_load("lang/c.edt", -1), 0);
  ASSERT_EQ(edt_load("my.cpp.edt", -1), 0);
  ASSERT_EQ(edt_load("noext", -1), 0);

  FakeList list;
  list.rows = {"old"};
  list.selected = 2;
  EXPECT_EQ(edt_list_fill(list), 0);
  EXPECT_EQ(list.rows, (std::vector<std::string>{"1|c|c", "2|cpp|my.cpp", "3|h|noext"}));
  EXPECT_EQ(list.selected, 2);

  ASSERT_EQ(edt_delete(2), 0);
  edt_list_fill(list);
  EXPECT_EQ(list.rows.size(), 2u);
  EXPECT_EQ(list.selected, 0);  // the row is gone: the first one

  edt_clear_all();
  list.selected = -1;
  edt_list_fill(list);
  EXPECT_TRUE(list.rows.empty());
  EXPECT_EQ(list.selected, -1);
}

}  // namespace
