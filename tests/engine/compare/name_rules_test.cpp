/*
 * Tests the name rules: how one rule line of the form kind,flag,from,to[,condition] is parsed, how
 * the rules in force rewrite an after text and a before text, and how the rule file named in the
 * settings is loaded. How many list entries are in force comes from the global g_namerule_count,
 * not from the list's size. So each test sets the list and the count together (use_rules or a
 * load), and namerule_clear sets the count back to zero. namerule_load reads its switch and path
 * from g_sys_settings, which the load fixture saves and restores around each test.
 */
#include "engine/compare/name_rules.h"

#include <cstring>
#include <string>
#include <vector>

#include "config/fixed_text.h"
#include "config/settings_block.h"
#include "test_support.h"

namespace {

// Makes the given lines the rules in force, as a load would.
void use_rules(namerule_list& list, std::vector<std::string> lines) {
  // The list is replaced and the count set to match it, because parse and apply only look at
  // entries below g_namerule_count.
  list = std::move(lines);
  g_namerule_count = static_cast<int>(list.size());
}

// The fields a parsed line is expected to give. A kind of 0 means the line was refused, and then
// no other field is checked.
struct ParseCase {
  std::string line;
  int kind;
  int flag;
  std::string from, to, cond;
};

TEST(NameruleParse, Lines) {
  // A 255-byte text is the longest kept whole, so 256 bytes is the first length that shows how
  // each field deals with too long a text.
  const std::string t255(255, 't'), t256(256, 't');
  // Runs of empty fields between commas are skipped, only the fifth field is kept as the
  // condition, and the kind must be exactly 1 or 2 with nothing after the digit.
  const std::vector<ParseCase> cases = {
      {"1,0,Old,New", 1, 0, "Old", "New", ""},
      {"2,1,Foo,Bar", 2, 1, "Foo", "Bar", ""},
      {"1,0,Get,Read,Reader", 1, 0, "Get", "Read", "Reader"},
      {"1,1,a,b,c,ignored", 1, 1, "a", "b", "c"},
      {"1, 0, a, b", 1, 0, " a", " b", ""},  // blanks belong to the texts
      {"1,,,0,,Old,,,New,,", 1, 0, "Old", "New", ""},
      {",,2,1,x,y", 2, 1, "x", "y", ""},
      {"1,7,a,b", 1, 0, "a", "b", ""},  // a flag other than 0 or 1 reads as 0
      {"1,on,a,b", 1, 0, "a", "b", ""},
      {"1,0,abc,", 0, 0, "", "", ""},  // no to text
      {"1,0,,abc", 0, 0, "", "", ""},
      {"1,0,abc", 0, 0, "", "", ""},
      {"1,abc,def", 0, 0, "", "", ""},
      {"no comma at all", 0, 0, "", "", ""},
      {"0,0,a,b", 0, 0, "", "", ""},
      {"3,0,a,b", 0, 0, "", "", ""},
      {"-1,0,a,b", 0, 0, "", "", ""},
      {"x,0,a,b", 0, 0, "", "", ""},
      {"1x,0,a,b", 0, 0, "", "", ""},
      {"1,0," + t255 + "," + t255 + "," + t255, 1, 0, t255, t255, t255},
      {"1,0," + t256 + ",b", 1, 0, "", "b", ""},       // too long a from text: changes nothing
      {"1,0,a," + t256, 1, 0, "a", t255, ""},           // too long a to text is cut
      {"1,0,a,b," + t256, 0, 0, "", "", ""},            // too long a condition matches no class
  };
  namerule_list list;
  for (const auto& c : cases) {
    use_rules(list, {c.line});
    namerule_rec r;
    // Filling the record with 'z' makes a field that parse leaves unset, or leaves without a
    // terminator, show up as a mismatch rather than as zeroed memory that happens to pass.
    std::memset(&r, 'z', sizeof r);
    // Parse returns 0 for refused lines too; a refusal shows only as kind 0.
    EXPECT_EQ(namerule_parse(list, 0, &r), 0);
    // Only the first 40 bytes label a failure, so the 256-byte lines do not flood the output.
    const std::string what = c.line.substr(0, 40);
    EXPECT_EQ(r.kind, c.kind) << what;
    if (r.kind == 0) continue;
    EXPECT_EQ(r.flag, c.flag) << what;
    EXPECT_EQ(std::string(r.from_text), c.from) << what;
    EXPECT_EQ(std::string(r.to_text), c.to) << what;
    EXPECT_EQ(std::string(r.cond_text), c.cond) << what;
  }
}

// An index below 0 or at or above g_namerule_count gives kind 0. This holds even when the count is
// larger than the list, so a stale count cannot read past the list's end.
TEST(NameruleParse, IndexOutsideTheRulesInForceIsInert) {
  namerule_list list{"1,0,a,b", "1,0,c,d"};
  g_namerule_count = 1;
  namerule_rec r;
  namerule_parse(list, 1, &r);
  EXPECT_EQ(r.kind, 0);
  namerule_parse(list, -1, &r);
  EXPECT_EQ(r.kind, 0);
  g_namerule_count = 5;  // more than the list holds
  namerule_parse(list, 2, &r);
  EXPECT_EQ(r.kind, 0);
  namerule_clear();
  namerule_parse(list, 0, &r);
  EXPECT_EQ(r.kind, 0);
}

struct Applied {
  std::string after, before;
};

// The buffers a and b carry the class-name contexts in and the rewritten after and before texts
// out. namerule_apply overwrites them with its results and itself returns 0.
Applied apply(const namerule_list& list, const std::string& after, const std::string& before, int mode,
              const std::string& after_context = "", const std::string& before_context = "") {
  char a[kNameruleTextSize], b[kNameruleTextSize];
  copy_cut(a, after_context.c_str());
  copy_cut(b, before_context.c_str());
  EXPECT_EQ(namerule_apply(after.c_str(), before.c_str(), a, b, list, mode), 0);
  return {a, b};
}

// A kind 1 rule replaces every occurrence of its from text in the after text and leaves the before
// text alone. A kind 2 rule works only on the before text and needs the whole text to match. Mode
// 1 ignores case for kind 2 and for conditions, but not for kind 1 occurrences.
TEST(NameruleApply, KindsAndFlags) {
  namerule_list list;
  use_rules(list, {"1,0,Old,New"});
  Applied r = apply(list, "OldOld_Old", "Old", 0);
  EXPECT_EQ(r.after, "NewNew_New");
  EXPECT_EQ(r.before, "Old");
  // Occurrences are found exactly even when case is ignored.
  EXPECT_EQ(apply(list, "OLD", "", 1).after, "OLD");

  use_rules(list, {"2,1,Foo,Bar"});
  EXPECT_EQ(apply(list, "Foo", "Foo", 0).after, "Foo");
  EXPECT_EQ(apply(list, "", "Foo", 0).before, "Bar");
  // The extra "X" keeps the whole text from matching, so nothing is replaced.
  EXPECT_EQ(apply(list, "", "FooX", 0).before, "FooX");
  EXPECT_EQ(apply(list, "", "FOO", 0).before, "FOO");
  EXPECT_EQ(apply(list, "", "FOO", 1).before, "Bar");  // a case variant of the whole text
  EXPECT_EQ(apply(list, "", "fOo", 1).before, "Bar");
}

// A rule with a condition applies only when the context of its side equals the condition. Case
// counts in mode 0 and is ignored in mode 1.
TEST(NameruleApply, ClassNameCondition) {
  namerule_list list;
  use_rules(list, {"1,0,Get,Read,Reader"});
  EXPECT_EQ(apply(list, "GetName", "", 0, "Reader").after, "ReadName");
  EXPECT_EQ(apply(list, "GetName", "", 0, "Writer").after, "GetName");
  EXPECT_EQ(apply(list, "GetName", "", 0, "").after, "GetName");  // class texts come with no context
  EXPECT_EQ(apply(list, "GetName", "", 0, "reader").after, "GetName");
  EXPECT_EQ(apply(list, "GetName", "", 1, "reader").after, "ReadName");
  // The condition is tested against the context of the rule's own side.
  EXPECT_EQ(apply(list, "GetName", "", 0, "Writer", "Reader").after, "GetName");
}

// The rules run in list order, and each one scans its text once, from left to right, past its own
// replacements.
TEST(NameruleApply, RulesRunInOrderWithoutRescanning) {
  namerule_list list;
  use_rules(list, {"1,0,a,b", "1,0,b,c"});
  EXPECT_EQ(apply(list, "ab", "", 0).after, "cc");  // later rules see earlier results

  use_rules(list, {"1,0,a,aa"});
  EXPECT_EQ(apply(list, "aXa", "", 0).after, "aaXaa");
  use_rules(list, {"1,0,ab,b"});
  // Worked example: the scan passes the first "a", finds "ab" at offset 1 and writes "b", giving
  // "a"+"b"+"b" = "abb"; the new leading "ab" is never looked at again.
  EXPECT_EQ(apply(list, "aabb", "", 0).after, "abb");  // the "ab" that the replacement makes stays

  // Refused lines, junk included, are skipped and the later rules still run. The kind 2 rule,
  // whose texts keep their leading blanks, still turns "x a" into "x b".
  use_rules(list, {"1,0,abc,", "junk", "1,0,,abc", "2, 0, a, b"});
  Applied r = apply(list, "abc", "x a", 0);
  EXPECT_EQ(r.after, "abc");
  EXPECT_EQ(r.before, "x b");
}

// Both results stop at 255 bytes. Here 100 "a" grow to 400 bytes and the before input is already
// 300 bytes long.
TEST(NameruleApply, ResultsAreCutTo255Bytes) {
  namerule_list list;
  use_rules(list, {"1,0,a,aaaa", "2,0,q,r"});
  Applied r = apply(list, std::string(100, 'a'), std::string(300, 'q'), 0);
  EXPECT_EQ(r.after, std::string(255, 'a'));
  EXPECT_EQ(r.before, std::string(255, 'r'));
}

// With no rules in force the list is not consulted, and the texts are copied over the contexts.
TEST(NameruleApply, WithoutRulesTheTextsAreCopied) {
  namerule_list list{"1,0,a,b"};
  namerule_clear();
  Applied r = apply(list, "a", "a", 0, "ctx", "ctx");
  EXPECT_EQ(r.after, "a");
  EXPECT_EQ(r.before, "a");
}

// namerule_load takes its on/off switch and file path from the global g_sys_settings, so these are
// saved and put back. TearDown also clears the rules so that no count is left for other tests.
class NameruleLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_flag_ = g_sys_settings.cgstrflg;
    std::memcpy(saved_path_, g_sys_settings.cgstrpth, sizeof saved_path_);
  }
  void TearDown() override {
    g_sys_settings.cgstrflg = saved_flag_;
    std::memcpy(g_sys_settings.cgstrpth, saved_path_, sizeof saved_path_);
    namerule_clear();
  }
  void use(int flag, const std::string& path) {
    g_sys_settings.cgstrflg = flag;
    copy_cut(g_sys_settings.cgstrpth, path.c_str());
  }

 private:
  std::int32_t saved_flag_;
  char saved_path_[kPathSize];
};

// Both CRLF and LF end a line, and empty lines are dropped. A last line without a newline is kept,
// and whatever the list held before is replaced.
TEST_F(NameruleLoad, ReadsNonEmptyLinesInOrder) {
  test::ScratchDir dir;
  const std::string long_line = "1,0,x," + std::string(1100, 'y');
  test::write_bytes(dir.file("rules.csv"),
                    "1,0,Old,New\r\n\r\n2,1,Foo,Bar\n" + long_line + "\r\n1,0,Get,Read,Reader");
  use(1, dir.file("rules.csv"));
  namerule_list list{"stale"};
  EXPECT_EQ(namerule_load(list), 0);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0], "1,0,Old,New");
  EXPECT_EQ(list[1], "2,1,Foo,Bar");
  // The 1100-byte line keeps its first 1022 bytes, and its tail is not read as a rule of its own:
  // the next entry is the following line.
  EXPECT_EQ(list[2], long_line.substr(0, 1022));
  EXPECT_EQ(list[3], "1,0,Get,Read,Reader");
  EXPECT_EQ(g_namerule_count, 4);

  EXPECT_EQ(apply(list, "OldGet", "Foo", 0, "Reader").after, "NewRead");
  namerule_clear();
  EXPECT_EQ(g_namerule_count, 0);
}

// At exactly 1022 bytes the line fills the limit and the CRLF after it ends it, so no empty
// remainder swallows the next line.
TEST_F(NameruleLoad, LineOfExactly1022BytesKeepsTheNextLine) {
  test::ScratchDir dir;
  const std::string line(1022, 'a');
  test::write_bytes(dir.file("rules.csv"), line + "\r\n1,0,a,b\r\n");
  use(1, dir.file("rules.csv"));
  namerule_list list;
  EXPECT_EQ(namerule_load(list), 0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], line);
  EXPECT_EQ(list[1], "1,0,a,b");
}

// The count is set to 7 before each call to show that every outcome resets it. Switched off or
// with an empty path, the load returns 0. A file that cannot be opened returns -1 and leaves the
// list's contents alone.
TEST_F(NameruleLoad, NoRulesWhenOffEmptyOrUnreadable) {
  test::ScratchDir dir;
  test::write_bytes(dir.file("rules.csv"), "1,0,a,b\n");
  namerule_list list{"kept"};
  g_namerule_count = 7;

  use(0, dir.file("rules.csv"));
  EXPECT_EQ(namerule_load(list), 0);
  EXPECT_EQ(g_namerule_count, 0);

  use(1, "");
  g_namerule_count = 7;
  EXPECT_EQ(namerule_load(list), 0);
  EXPECT_EQ(g_namerule_count, 0);

  use(1, dir.file("missing.csv"));
  g_namerule_count = 7;
  EXPECT_EQ(namerule_load(list), -1);
  EXPECT_EQ(g_namerule_count, 0);
  EXPECT_EQ(list, namerule_list{"kept"});
}

}  // namespace
