#include "engine/compare/compare_table.h"

#include <string>
#include <vector>

#include "compare_fixture.h"

namespace {

// Every case runs twice: candidates found through the index, and by testing
// every before record.
class Table : public test::TableFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    cmp_index_enable(GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(IndexAndScan, Table, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Index" : "Scan"; });

struct side_rec {
  int side;
  const char* path;
  const char* name;
};

struct table_case {
  const char* what;
  std::vector<side_rec> records;
  int pathcnt;
  int mdcmpflg;
  const char* rows;
};

// Files counted whole: each record is a file with an empty name.
TEST_P(Table, FilesPairByFileNameInTheNearestFolder) {
  g_sys_settings.lcntknd = 0;
  const std::vector<table_case> cases = {
      {"same place", {{0, "src/a.c", ""}, {1, "src/a.c", ""}}, 0, 0, "a0-b0"},
      {"file name case is ignored", {{0, "src/A.C", ""}, {1, "src/a.c", ""}}, 0, 0, "a0-b0"},
      {"new and deleted files", {{0, "n.c", ""}, {0, "a.c", ""}, {1, "a.c", ""}, {1, "d.c", ""}}, 0, 0,
       "a0- a1-b0 -b1"},
      {"moved file, PATHCNT 0", {{0, "lib/a.c", ""}, {1, "src/a.c", ""}}, 0, 0, "a0- -b0"},
      {"moved file, PATHCNT 1", {{0, "lib/a.c", ""}, {1, "src/a.c", ""}}, 1, 0, "a0-b0"},
      {"moved two levels, PATHCNT 1", {{0, "x/y/a.c", ""}, {1, "p/q/a.c", ""}}, 1, 0, "a0- -b0"},
      {"the nearer of two wins", {{0, "src/a.c", ""}, {1, "lib/a.c", ""}, {1, "src/a.c", ""}}, 1, 0, "a0-b1 -b0"},
      {"deeper file, PATHCNT 1", {{0, "src/sub/a.c", ""}, {1, "src/a.c", ""}}, 1, 0, "a0-b0"},
  };
  for (const table_case& c : cases) {
    ASSERT_EQ(result_alloc(), 0);
    g_sys_settings.pathcnt = c.pathcnt;
    g_sys_settings.mdcmpflg = c.mdcmpflg;
    for (const side_rec& r : c.records) add(r.side, r.path, r.name);
    EXPECT_EQ(build(), 0) << c.what;
    EXPECT_EQ(rows(), c.rows) << c.what;
  }
}

TEST_P(Table, RenamedRootFoldersLineUpThroughTheBaseFolders) {
  g_sys_settings.lcntknd = 0;
  set_roots("release-2/src", "release-1/source");
  add(0, "io/read.c", "");
  add(1, "io/read.c", "");
  EXPECT_EQ(build(), 0);
  EXPECT_EQ(rows(), "a0-b0");
  EXPECT_EQ(g_before_records[0].cmp_distance, 1);
  EXPECT_EQ(g_before_records[0].paired, 1);
  EXPECT_EQ(g_after_records[0].table_row, 0u);

  // Without base folders the root names differ at the second level.
  basefolder_clear(0);
  basefolder_clear(1);
  ASSERT_EQ(result_alloc(), 0);
  add(0, "io/read.c", "");
  add(1, "io/read.c", "");
  build();
  EXPECT_EQ(rows(), "a0- -b0");
}

TEST_P(Table, ModulesPairByNameAndClass) {
  g_lang_defs[0].clsjdg_count = 1;
  copy_cut(g_lang_defs[0].clsjdgs[0].name, "class");
  g_lang_defs[0].clsjdgs[0].kind = 1;
  const char* foo_new = keep("class Foo : public Base");
  const char* foo_old = keep("class Foo");
  const char* bar_old = keep("class Bar");
  add(0, "a.cpp", "run", foo_new);    // a0: class Foo in both
  add(0, "a.cpp", "stop", foo_new);   // a1: before it is in class Bar
  add(0, "a.cpp", "free");            // a2: before it is in a class
  add(0, "a.cpp", "renamed");         // a3
  add(1, "a.cpp", "stop", bar_old);   // b0
  add(1, "a.cpp", "free", foo_old);   // b1
  add(1, "a.cpp", "run", foo_old);    // b2
  add(1, "a.cpp", "original");        // b3
  EXPECT_EQ(build(), 0);
  EXPECT_EQ(rows(), "a0-b2 a1- a2- a3- -b0 -b1 -b3");
}

// Methods of one name in nested classes of one name (R.A.Adapter.read and
// R.B.Adapter.read): the class entry of one carries a re-read head, the
// other "class Adapter". Their class names are equal, so the k-th method
// takes the k-th candidate, and a tree compared with itself pairs each
// with itself.
TEST_P(Table, MethodsInNestedClassesOfOneNamePairInOrder) {
  g_lang_defs[0].clsjdg_count = 1;
  copy_cut(g_lang_defs[0].clsjdgs[0].name, "class");
  g_lang_defs[0].clsjdgs[0].kind = 1;
  for (int side = 0; side < 2; ++side) {
    add(side, "R.java", "read", keep("static class Adapter extends Base<String> { String read(int in) { } }"));
    add(side, "R.java", "read", keep("class Adapter"));
  }
  EXPECT_EQ(build(), 0);
  EXPECT_EQ(rows(), "a0-b0 a1-b1");
}

TEST_P(Table, ReplacementRulesPairRenamedModulesAndClasses) {
  g_lang_defs[0].clsjdg_count = 1;
  copy_cut(g_lang_defs[0].clsjdgs[0].name, "class");
  g_lang_defs[0].clsjdgs[0].kind = 1;
  rules_ = {"1,1,NewName,OldName", "2,0,Legacy,Modern", "1,1,go,start,Engine"};
  g_namerule_count = 3;
  const char* engine = keep("class Engine");
  add(0, "a.cpp", "NewName");                       // a0: whole-name rule on the after side
  add(0, "a.cpp", "run", keep("class Modern"));     // a1: before class Legacy becomes Modern
  add(0, "a.cpp", "go", engine);                    // a2: rule only in class Engine
  add(0, "a.cpp", "go");                            // a3: no class, rule does not apply
  add(1, "a.cpp", "OldName");
  add(1, "a.cpp", "run", keep("class Legacy"));
  add(1, "a.cpp", "start", engine);
  add(1, "a.cpp", "start");
  EXPECT_EQ(build(), 0);
  EXPECT_EQ(rows(), "a0-b0 a1-b1 a2-b2 a3- -b3");
  // The records keep their own names.
  EXPECT_STREQ(g_after_records[0].module_name, "NewName");
  EXPECT_STREQ(g_before_records[0].module_name, "OldName");
}

TEST_P(Table, CaseOfNamesByLanguageOrSetting) {
  for (int mode = 0; mode < 3; ++mode) {
    ASSERT_EQ(result_alloc(), 0);
    g_lang_defs[0].striflg = mode == 1;
    g_sys_settings.striflg = mode == 2;
    add(0, "a.c", "Parse");
    add(1, "a.c", "parse");
    build();
    EXPECT_EQ(rows(), mode == 0 ? "a0- -b0" : "a0-b0") << mode;
  }
}

TEST_P(Table, SameNameInAnotherFileByMdcmpflg) {
  for (int flag = 0; flag < 2; ++flag) {
    ASSERT_EQ(result_alloc(), 0);
    g_sys_settings.mdcmpflg = flag;
    add(0, "src/new.c", "helper");
    add(1, "src/old.c", "helper");
    build();
    EXPECT_EQ(rows(), flag == 0 ? "a0-b0" : "a0- -b0") << flag;
  }
}

TEST_P(Table, OfSeveralAtOneDistanceTheSameFileNameWins) {
  add(0, "src/b.c", "helper");
  add(1, "src/a.c", "helper");
  add(1, "src/b.c", "helper");
  build();
  EXPECT_EQ(rows(), "a0-b1 -b0");
}

TEST_P(Table, OutOfModuleStretchesPairInFileOrder) {
  // Before: a module baz was deleted between foo and bar.
  for (const char* n : {"Out of module", "foo", "Out of module1", "bar", "Out of module2"}) add(0, "x.c", n);
  for (const char* n : {"Out of module", "foo", "Out of module1", "baz", "Out of module2", "bar", "Out of module3"})
    add(1, "x.c", n);
  EXPECT_EQ(build(), 0);
  // The stretch after bar pairs with the stretch after bar, not after baz.
  EXPECT_EQ(rows(), "a0-b0 a1-b1 a2-b2 a3-b5 a4-b6 -b3 -b4");
}

TEST_P(Table, OutOfModuleTakesOverAFartherPairing) {
  g_sys_settings.pathcnt = 1;
  add(0, "lib/x.c", "Out of module");  // a0: pairs first, one folder away
  add(0, "src/x.c", "Out of module");  // a1: same folder
  add(1, "src/x.c", "Out of module");
  build();
  EXPECT_EQ(rows(), "a0- a1-b0");
  EXPECT_EQ(g_before_records[0].cmp_distance, 1);
  EXPECT_EQ(g_before_records[0].table_row, 1u);
}

TEST_P(Table, PairedModuleIsTakenOverOnlyByANearerMatchingHead) {
  g_sys_settings.pathcnt = 1;
  write_file(1, "src/x.c", "int foo(int a)\n{\n}\n");
  write_file(0, "lib/x.c", "int foo(int a)\n{\n}\n");
  write_file(0, "src/x.c", "int foo(int a)\n{\n}\nint foo(long a)\n{\n}\n");
  write_file(0, "src/z.c", "int foo(int a)\n{\n}\n");
  struct take_case {
    const char* what;
    const char* first;  // path of a0, then of a1, with their heads
    const char* first_head;
    const char* second;
    const char* second_head;
    int fcmpmode;
    const char* rows;
  };
  const std::vector<take_case> cases = {
      {"matching head in the nearer folder takes over", "lib/x.c", "int foo(int a)", "src/x.c", "int foo(int a)", 0,
       "a0- a1-b0"},
      {"a farther after record does not", "src/x.c", "int foo(int a)", "lib/x.c", "int foo(int a)", 0,
       "a0-b0 a1-"},
      {"another parameter list does not", "lib/x.c", "int foo(int a)", "src/x.c", "int foo(long a)", 0,
       "a0-b0 a1-"},
      {"another file name does not", "lib/x.c", "int foo(int a)", "src/z.c", "int foo(int a)", 0, "a0-b0 a1-"},
      {"FCMPMODE 1 pairs it twice", "lib/x.c", "int foo(int a)", "src/x.c", "int foo(int a)", 1, "a0-b0 a1-b0"},
  };
  for (const take_case& c : cases) {
    ASSERT_EQ(result_alloc(), 0);
    g_sys_settings.fcmpmode = c.fcmpmode;
    add_head(0, c.first, "foo", c.first_head);
    add_head(0, c.second, "foo", c.second_head);
    add_head(1, "src/x.c", "foo", "int foo(int a)");
    EXPECT_EQ(build(), 0) << c.what;
    EXPECT_EQ(rows(), c.rows) << c.what;
    if (c.fcmpmode == 1) {
      EXPECT_EQ(g_before_records[0].table_row, 1u);
    }
  }
  // After the take-over the before record carries the distance of the
  // pairing it left (one folder) and the head text as its name.
  ASSERT_EQ(result_alloc(), 0);
  g_sys_settings.fcmpmode = 0;
  add_head(0, "lib/x.c", "foo", "int foo(int a)");
  add_head(0, "src/x.c", "foo", "int foo(int a)");
  add_head(1, "src/x.c", "foo", "int foo(int a)");
  build();
  EXPECT_EQ(rows(), "a0- a1-b0");
  EXPECT_EQ(g_before_records[0].cmp_distance, 2);
  EXPECT_EQ(g_before_records[0].table_row, 1u);
  EXPECT_STREQ(g_before_records[0].module_name, "int foo(int a)");
  EXPECT_STREQ(g_after_records[1].module_name, "int foo(int a)");
  EXPECT_STREQ(g_after_records[0].module_name, "foo");
}

TEST_P(Table, OverloadsPairByParameterListOrInOrder) {
  struct overload_case {
    const char* what;
    const char* after_text;
    const char* before_text;
    const char* rows;
    const char* name0;  // names afterwards
    const char* name1;
  };
  const std::vector<overload_case> cases = {
      {"same order", "void f(int a)\n{\n}\nvoid f(char *p)\n{\n}\n", "void f(int a)\n{\n}\nvoid f(char *p)\n{\n}\n",
       "a0-b0 a1-b1", "void f(int a)", "f"},
      {"swapped order pairs by parameters", "void f(int a)\n{\n}\nvoid f(char *p)\n{\n}\n",
       "void f(char *p)\n{\n}\nvoid f(int a)\n{\n}\n", "a0-b1 a1-b0", "void f(int a)", "f"},
      {"equal parameter lists pair in order", "void f(int a)\n{\n}\nvoid f(int a)\n{\n}\n",
       "void f(int a)\n{\n}\nvoid f(int a)\n{\n}\n", "a0-b0 a1-b1", "f", "f"},
      {"no list matches: in order", "void f(short a)\n{\n}\nvoid f(long b)\n{\n}\n",
       "void f(int a)\n{\n}\nvoid f(char *p)\n{\n}\n", "a0-b0 a1-b1", "f", "f"},
      {"heads without parameters pass against each other", "f\n{\n}\nf\n{\n}\n", "f\n{\n}\nf\n{\n}\n",
       "a0-b0 a1-b1", "f", "f"},
  };
  for (const overload_case& c : cases) {
    ASSERT_EQ(result_alloc(), 0);
    write_file(0, "x.c", c.after_text);
    write_file(1, "x.c", c.before_text);
    // Each record's head: a line that is not a brace, up to the next '{'.
    for (int side = 0; side < 2; ++side) {
      const std::string text = side == 0 ? c.after_text : c.before_text;
      for (std::size_t line = 0; line < text.size(); line = text.find('\n', line) + 1) {
        if (text[line] == '{' || text[line] == '}') continue;
        module_rec* r = add(side, "x.c", "f");
        r->range_start = static_cast<std::uint32_t>(line);
        r->range_length = static_cast<std::uint32_t>(text.find('{', line) - line);
      }
    }
    EXPECT_EQ(build(), 0) << c.what;
    EXPECT_EQ(rows(), c.rows) << c.what;
    EXPECT_STREQ(g_after_records[0].module_name, c.name0) << c.what;
    EXPECT_STREQ(g_after_records[1].module_name, c.name1) << c.what;
  }
}

TEST_P(Table, UnreadableHeadsPairInOrder) {
  for (int n = 0; n < 3; ++n) add(0, "gone.c", "dup");
  for (int n = 0; n < 2; ++n) add(1, "gone.c", "dup");
  build();
  EXPECT_EQ(rows(), "a0-b0 a1-b1 a2-");
}

TEST_P(Table, DeletedFilesByDelcmpmd) {
  add(0, "a.c", "foo");
  add(1, "a.c", "foo");
  add(1, "a.c", "bar");  // deleted module of a file that stays
  add(1, "d.c", "x");    // a deleted file
  add(1, "d.c", "y");
  for (int flag = 0; flag < 2; ++flag) {
    for (int j = 0; j < g_before_count; ++j) g_before_records[j].paired = 0;
    for (int i = 0; i < g_after_count; ++i) g_after_records[i].paired = 0;
    g_sys_settings.delcmpmd = flag;
    build();
    EXPECT_EQ(rows(), flag == 0 ? "a0-b0 -b1 -b2 -b3" : "a0-b0 -b1") << flag;
  }
}

TEST_P(Table, FullTableEndsWithTheOverMessage) {
  g_sys_settings.logmode = 1;
  g_sys_settings.mdcutmax = 2;  // 4 rows, of which 3 are counted
  struct over_case {
    int after_records, before_records;
    int msgmode;
    const char* rows;
    bool over;
  };
  const std::vector<over_case> cases = {
      {2, 1, 0, "a0- a1- -b0", false},
      {2, 2, 0, "a0- a1- -b0", true},  // the fourth row is the last place: written, not counted
      {2, 2, 1, "a0- a1- -b0", true},  // silent auto-execution run: logged only
  };
  for (const over_case& c : cases) {
    ASSERT_EQ(result_alloc(), 0);
    messages_.warnings.clear();
    std::filesystem::remove(dir_.file("mirtolumo.log"));
    g_autoexec.msgmode = c.msgmode;
    for (int i = 0; i < c.after_records; ++i) add(0, "n.c", "new" + std::to_string(i));
    for (int j = 0; j < c.before_records; ++j) add(1, "d.c", "old" + std::to_string(j));
    EXPECT_EQ(build(), 0);
    EXPECT_EQ(rows(), c.rows);
    const bool shown = c.over && c.msgmode == 0;
    EXPECT_EQ(messages_.warnings, shown ? std::vector<std::string>{kMsgTableOver} : std::vector<std::string>{});
    EXPECT_EQ(log_text().find("make compare table OVER") != std::string::npos, c.over);
  }
  // Phase one full: the last row is written, not counted, and no deleted
  // rows follow.
  ASSERT_EQ(result_alloc(), 0);
  messages_.warnings.clear();
  g_autoexec.msgmode = 0;
  add(0, "n.c", "new0");
  add(0, "n.c", "new1");
  add(1, "d.c", "old");
  g_pair_capacity = 2;
  EXPECT_EQ(build(), 0);
  EXPECT_EQ(rows(), "a0-");
  EXPECT_EQ(g_compare_pairs_tbl[1].after_rec, &g_after_records[1]);
  EXPECT_EQ(g_before_records[0].paired, 0);
  EXPECT_EQ(messages_.warnings.size(), 1u);
}

TEST_P(Table, ProgressShowsEachRecordAndStopEndsTheBuild) {
  add(0, "a.c", "x");
  add(0, "b.c", "y");
  add(1, "c.c", "z");
  EXPECT_EQ(build(), 0);
  EXPECT_EQ(progress_.labels, (std::vector<std::string>{"Create comparison table\nNo.     0 Analyzing",
                                                        "Create comparison table\nNo.     1 Analyzing",
                                                        "Create comparison table\nNo.     0 Analyzing"}));
  EXPECT_EQ(progress_.pumps, 2);
  EXPECT_EQ(progress_.range_max, 1);  // phase two: the before records

  g_sys_settings.logmode = 1;
  for (int j = 0; j < g_before_count; ++j) g_before_records[j].paired = 0;
  progress_.on_pump = [](int pumps) {
    if (pumps == 4) set_stop(1);
  };
  EXPECT_EQ(build(), 1);
  EXPECT_EQ(rows(), "a0-");
  EXPECT_NE(log_text().find("make compare table STOP"), std::string::npos);
}

}  // namespace
