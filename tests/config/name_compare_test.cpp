/*
 * Tests name lookups over the loaded language definitions and the string comparison helpers. The
 * LoadedDefs fixture fills three definition slots but sets extfile_count to 2, so the lookups must
 * stop at the loaded count. It saves and restores extfile_count and striflg, which are globals
 * shared with other tests, and it zeroes the slots both before and after each test.
 */
#include "config/text_utils.h"

#include <gtest/gtest.h>

#include <cstring>

#include "config/fixed_text.h"
#include "config/lang_def.h"
#include "config/settings_block.h"

namespace {

// Loads two named definitions (slot 2 is filled but not loaded) and restores
// the globals afterwards.
class LoadedDefs : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_count_ = g_sys_settings.extfile_count;
    saved_striflg_ = g_sys_settings.striflg;
    // Zeroing the slots first leaves every field not set below empty, including the noaddfile
    // entries and their count.
    for (int i = 0; i < 3; ++i) std::memset(&g_lang_defs[i], 0, sizeof g_lang_defs[i]);
    copy_cut(g_lang_defs[0].name, "cpp");
    copy_cut(g_lang_defs[1].name, "vb");
    copy_cut(g_lang_defs[2].name, "cs");
    g_sys_settings.extfile_count = 2;
  }
  void TearDown() override {
    for (int i = 0; i < 3; ++i) std::memset(&g_lang_defs[i], 0, sizeof g_lang_defs[i]);
    g_sys_settings.extfile_count = saved_count_;
    g_sys_settings.striflg = saved_striflg_;
  }
  std::int32_t saved_count_ = 0, saved_striflg_ = 0;
};

TEST_F(LoadedDefs, FindByNameIgnoresAsciiCase) {
  EXPECT_EQ(edt_find_by_name("CPP"), 0);
  EXPECT_EQ(edt_find_by_name("Vb"), 1);
  EXPECT_EQ(edt_find_by_name("cs"), -1);  // beyond the loaded count
  EXPECT_EQ(edt_find_by_name("cp"), -1);
  EXPECT_EQ(edt_find_by_name("cppx"), -1);
  // With every loaded name non-empty, a null name matches nothing. The next lines show that null
  // matches a slot whose name is empty.
  EXPECT_EQ(edt_find_by_name(nullptr), -1);
  g_lang_defs[1].name[0] = '\0';
  EXPECT_EQ(edt_find_by_name(nullptr), 1);  // null reads as the empty name
}

TEST_F(LoadedDefs, FindByNameReadsAFullNameFieldSafely) {
  // The name field now holds no NUL, so the lookup must stop at the field's end. A 32-byte name
  // matches the full field and a 33-byte one does not.
  std::memset(g_lang_defs[1].name, 'x', sizeof g_lang_defs[1].name);  // no NUL inside
  EXPECT_EQ(edt_find_by_name(std::string(32, 'X').c_str()), 1);
  EXPECT_EQ(edt_find_by_name(std::string(33, 'X').c_str()), -1);
}

TEST_F(LoadedDefs, NoAddFileMatchesTheFileNameOnly) {
  lang_def& d = g_lang_defs[0];
  // Entries are compared without case against the file name part only. The result is the index of
  // the first entry that occurs in the name, or -1 when none does. For example, "FooTEST.cpp"
  // holds "test", so the result is 1.
  d.noaddfile_count = 2;
  copy_cut(d.noaddfiles[0], "_gen");
  copy_cut(d.noaddfiles[1], "test");
  EXPECT_EQ(edt_match_noaddfile("/src/FooTEST.cpp", 0), 1);
  EXPECT_EQ(edt_match_noaddfile("/src/a_GEN_test.cpp", 0), 0);  // first entry wins
  EXPECT_EQ(edt_match_noaddfile("/test/main.cpp", 0), -1);      // the folder does not count
  EXPECT_EQ(edt_match_noaddfile("main.cpp", 0), -1);
  EXPECT_EQ(edt_match_noaddfile("/src/FooTest.cpp", 1), -1);  // slot without entries
  g_lang_defs[2] = d;
  EXPECT_EQ(edt_match_noaddfile("/src/FooTest.cpp", 2), -1);  // slot not loaded
  EXPECT_EQ(edt_match_noaddfile("/src/FooTest.cpp", -1), -1);
  // Entry 1 now fills its field with 'z' and has no NUL. A file name of 32 'Z' bytes still matches
  // it, so the comparison stops at the field's size.
  std::memset(d.noaddfiles[1], 'z', sizeof d.noaddfiles[1]);  // a full entry without NUL
  EXPECT_EQ(edt_match_noaddfile(("/" + std::string(32, 'Z') + ".c").c_str(), 0), 1);
}

TEST_F(LoadedDefs, CompareUnderStriflg) {
  // striflg 1 compares without case. Under 0 the case counts, and "Main" sorts after "MAIN"
  // because 'a' is above 'A'.
  g_sys_settings.striflg = 1;
  EXPECT_EQ(str_compare_striflg("Main", "MAIN"), 0);
  EXPECT_LT(str_compare_striflg("abc", "ABD"), 0);
  g_sys_settings.striflg = 0;
  EXPECT_NE(str_compare_striflg("Main", "MAIN"), 0);
  EXPECT_GT(str_compare_striflg("Main", "MAIN"), 0);
  EXPECT_EQ(str_compare_striflg("Main", "Main"), 0);
}

TEST(NameCompare, CompareMode) {
  // The third argument picks the rule: 1 folds case and 2 does not. A shorter prefix sorts first.
  EXPECT_EQ(str_compare_mode("abc", "ABC", 1), 0);
  EXPECT_NE(str_compare_mode("abc", "ABC", 2), 0);
  EXPECT_LT(str_compare_mode("ab", "abc", 1), 0);
  // Folding is to upper case: '_' (0x5F) sorts after 'A'..'Z'.
  EXPECT_GT(str_compare_mode("_", "a", 1), 0);
  // Bytes order unsigned: a Shift_JIS byte sorts after ASCII.
  EXPECT_GT(str_compare_mode("\x81\x40", "z", 0), 0);
  // A null string compares as the empty string.
  EXPECT_EQ(str_compare_mode(nullptr, "", 0), 0);
}

TEST(NameCompare, WideCompare) {
  // Strings that differ only in case give 0. Strings of different length give 1 whichever one is
  // longer, so 1 alone does not say which side is shorter. Otherwise the sign follows the first
  // differing character.
  EXPECT_EQ(wstr_compare(u"Abc", u"aBC"), 0);
  EXPECT_EQ(wstr_compare(u"ab", u"abc"), 1);
  EXPECT_EQ(wstr_compare(u"abc", u"ab"), 1);
  EXPECT_GT(wstr_compare(u"abd", u"ABC"), 0);
  EXPECT_LT(wstr_compare(u"abc", u"abd"), 0);
  // Characters outside ASCII are not folded together.
  EXPECT_NE(wstr_compare(u"\u3042", u"\u3041"), 0);
}

}  // namespace
