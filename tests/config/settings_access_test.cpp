// The settings accessors: field groups, trimming, the DLNONFLG rule, and the
// line-end rewrite of loaded definitions.
#include "config/settings_access.h"

#include <cstring>
#include <string>

#include "config/lang_def_file.h"
#include "lang_def_fixture.h"

namespace {

using test::LangDefTest;

// Zeroes the whole settings block before and after each test, so each test starts from zero and
// leaves nothing behind.
class SettingsAccessTest : public ::testing::Test {
 protected:
  void SetUp() override { std::memset(&g_sys_settings, 0, sizeof g_sys_settings); }
  void TearDown() override { std::memset(&g_sys_settings, 0, sizeof g_sys_settings); }
};

TEST_F(SettingsAccessTest, SysprmMovesSixteenFieldsInOrder) {
  // The sixteen values go in a fixed field order, and sysprm_get returns them in that same order.
  // Within that order, delimit is first, foldclr sixth, mdcutmax fourteenth and moutusec last.
  sysprm_set(3, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 5000, 0, 1);
  int v[16];
  sysprm_get(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11],
             &v[12], &v[13], &v[14], &v[15]);
  const int expected[16] = {3, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 5000, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(v[i], expected[i]) << i;
  EXPECT_EQ(g_sys_settings.delimit, 3);
  EXPECT_EQ(g_sys_settings.foldclr, 0);
  EXPECT_EQ(g_sys_settings.mdcutmax, 5000);
  EXPECT_EQ(g_sys_settings.moutusec, 1);
}

TEST_F(SettingsAccessTest, DlnonflgHoldsOnlyWithMultflg) {
  int v[16];
  // A DLNONFLG of 1 with MULTFLG 0 is stored as 0.
  sysprm_set(0, 0, 0, /*multflg*/ 0, 0, 0, 0, 0, 0, /*dlnonflg*/ 1, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(g_sys_settings.dlnonflg, 0);
  sysprm_get(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11],
             &v[12], &v[13], &v[14], &v[15]);
  EXPECT_EQ(v[9], 0);
  // A block loaded with DLNONFLG 1 but MULTFLG 0 is corrected by the getter.
  g_sys_settings.dlnonflg = 1;
  // The getter writes the corrected 0 back into the block as well as into its output.
  sysprm_get(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11],
             &v[12], &v[13], &v[14], &v[15]);
  EXPECT_EQ(v[9], 0);
  EXPECT_EQ(g_sys_settings.dlnonflg, 0);
  // With MULTFLG 1, DLNONFLG 1 is kept.
  sysprm_set(0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(g_sys_settings.dlnonflg, 1);
}

TEST_F(SettingsAccessTest, CmpprmAndOutprmMoveTheirFields) {
  // cmpprm_set takes eighteen values. The first lands in nextlchk, and the third value, 255, comes
  // back unchanged.
  cmpprm_set(12, 1, 255, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0);
  int v[18];
  cmpprm_get(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11],
             &v[12], &v[13], &v[14], &v[15], &v[16], &v[17]);
  EXPECT_EQ(v[0], 12);
  EXPECT_EQ(v[2], 255);
  EXPECT_EQ(v[17], 0);
  EXPECT_EQ(g_sys_settings.nextlchk, 12);
  EXPECT_EQ(g_sys_settings.bdelcflg, 1);
  EXPECT_EQ(g_sys_settings.zerofile, 1);
  // outprm_set takes five values, and one of them lands in cmtpermode.
  outprm_set(1, 0, 1, 0, 1);
  int o[5];
  outprm_get(&o[0], &o[1], &o[2], &o[3], &o[4]);
  EXPECT_EQ(o[0], 1);
  EXPECT_EQ(o[4], 1);
  EXPECT_EQ(g_sys_settings.cmtpermode, 1);
  mdcnt_set(1);
  g_sys_settings.menuicon = 1;
  g_sys_settings.schmode = 5;
  EXPECT_EQ(mdcnt_get(), 1);
  EXPECT_EQ(menuicon_get(), 1);
  EXPECT_EQ(schmode_get(), 5);
  // The fixture zeroes the block, so cmtspccnt can only be 1 because one of the setters above
  // stored it.
  EXPECT_EQ(cmtspccnt_get(), 1);
}

TEST_F(SettingsAccessTest, TextsAreTrimmedBothWays) {
  // Leading and trailing spaces and tabs are removed, inner blanks stay, and a text made only of
  // blanks becomes empty.
  editor_prm_set(" /usr/bin/editor\t", "  -n%d %s ", "\t\t");
  EXPECT_STREQ(g_sys_settings.editor, "/usr/bin/editor");
  EXPECT_STREQ(g_sys_settings.editopt, "-n%d %s");
  EXPECT_STREQ(g_sys_settings.extedit, "");
  // The field is written directly with blanks around it, and the getter trims it on the way out.
  copy_cut(g_sys_settings.aftfldnm, "  /src/new  ");
  char editor[kPathSize], editopt[128], extedit[kPathSize], aft[kPathSize], bfr[kPathSize];
  editor_prm_get(editor, editopt, extedit);
  EXPECT_STREQ(editor, "/usr/bin/editor");
  folder_name_get(aft, bfr);
  EXPECT_STREQ(aft, "/src/new");
  EXPECT_STREQ(bfr, "");
  // The after-change folder comes first, then the before-change folder.
  folder_name_set("/a ", " /b");
  autoexec_path_set(" run.lmc ");
  cgstrpth_set(" rules.txt");
  EXPECT_STREQ(g_sys_settings.bfrfldnm, "/b");
  char path[kPathSize];
  autoexec_path_get(path);
  EXPECT_STREQ(path, "run.lmc");
  cgstrpth_get(path);
  EXPECT_STREQ(path, "rules.txt");
  // Bytes of Shift_JIS characters are never blanks.
  editor_prm_set("\x82\xa0", "", "");
  EXPECT_STREQ(g_sys_settings.editor, "\x82\xa0");
}

TEST_F(SettingsAccessTest, LongTextsAreCutToTheirFields) {
  // A text longer than its field is cut rather than refused. From the lines below, 70 name bytes
  // keep 63, 600 path bytes keep 521, 600 header bytes keep 511, and 200 option bytes keep 127.
  std::string name(70, 'n');
  std::string path(600, 'p');
  std::string header(600, 'h');
  csvprm_set(path.c_str(), "b.csv", header.c_str(), 1, 2, 3, 4, 5, 6, name.c_str(), " short ");
  EXPECT_EQ(std::string(g_sys_settings.csvext1nam), std::string(63, 'n'));
  EXPECT_STREQ(g_sys_settings.csvext2nam, "short");
  EXPECT_EQ(std::string(g_sys_settings.csvapath), std::string(521, 'p'));
  EXPECT_EQ(std::string(g_sys_settings.csvhdstr), std::string(511, 'h'));
  editor_prm_set("", std::string(200, 'o').c_str(), "");
  EXPECT_EQ(std::string(g_sys_settings.editopt), std::string(127, 'o'));

  // The buffers are sized to the fields the getter copies from.
  char a[kPathSize], b[kPathSize], h[512], n1[64], n2[64];
  int v[6];
  csvprm_get(a, b, h, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], n1, n2);
  EXPECT_STREQ(b, "b.csv");
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[5], 6);
  EXPECT_EQ(std::string(n1), std::string(63, 'n'));
  // csvpath_set trims like the other text setters.
  csvpath_set(" x.csv ", "y.csv");
  csvpath_get(a, b);
  EXPECT_STREQ(a, "x.csv");
  EXPECT_STREQ(b, "y.csv");
}

TEST(DelimitWrite, WritesTheLineEndOfEachCode) {
  // The buffer is three bytes, and each call writes the line end padded with NULs. Codes 2 and 3
  // both write LF. Code 4 writes nothing, so the buffer still holds the LF from the call before.
  char buf[3];
  delimit_write(0, buf);
  EXPECT_EQ(std::string(buf, 3), std::string("\r\n\0", 3));
  delimit_write(1, buf);
  EXPECT_EQ(std::string(buf, 3), std::string("\r\0\0", 3));
  delimit_write(2, buf);
  EXPECT_EQ(std::string(buf, 3), std::string("\n\0\0", 3));
  delimit_write(3, buf);
  EXPECT_EQ(std::string(buf, 3), std::string("\n\0\0", 3));
  delimit_write(4, buf);
  EXPECT_EQ(std::string(buf, 3), std::string("\n\0\0", 3));  // unchanged
}

TEST_F(LangDefTest, DelimitApplyRewritesTheLineEndTextsOfLoadedDefinitions) {
  g_sys_settings.delimit = 0;
  // Each "Dlmt" text is replaced at load time by the current line end. With delimit 0 that is CR
  // LF, as the assert after the loads checks.
  ASSERT_EQ(load("a.edt", {"[EXTNAME]", "a",
                           "[COMMENT]", "2", "0", "'", "1", "/*", "*/",
                           "[NOCOUNT]", "1", "1", "#if 0", "Dlmt",
                           "[CNTSTR]", "1", "1", "Sub", "Dlmt",
                           "[MULTJDG]", "1", "Dlmt", "-1,0",
                           "[STRING]", "1", "\"", "\"", "Dlmt",
                           "[PREPRO]", "1", "1", "#x", "Dlmt"}),
            0);
  ASSERT_EQ(load("b.edt", {"[EXTNAME]", "b", "[COMMENT]", "1", "1", "REM", "Dlmt"}), 0);
  ASSERT_STREQ(d(0).nocounts[0].texts[1], "\r\n");

  g_sys_settings.delimit = 2;
  EXPECT_EQ(edt_delimit_apply(), 0);
  EXPECT_STREQ(d(0).comments[1].texts[1], "*/");
  EXPECT_STREQ(d(0).comments[0].texts[0], "'");
  EXPECT_STREQ(d(0).nocounts[0].texts[1], "\n");
  EXPECT_STREQ(d(0).cntstrs[0].texts[1], "\n");
  EXPECT_STREQ(d(0).multjdgs[0].text, "\n");
  EXPECT_STREQ(d(0).strings[0].escape, "\n");
  EXPECT_STREQ(d(0).prepros[0].texts[1], "\n");
  EXPECT_STREQ(d(1).comments[0].texts[1], "\n");

  // Switching codes in either direction rewrites the same texts again.
  g_sys_settings.delimit = 1;
  edt_delimit_apply();
  EXPECT_STREQ(d(1).comments[0].texts[1], "\r");
  g_sys_settings.delimit = 0;
  edt_delimit_apply();
  EXPECT_STREQ(d(1).comments[0].texts[1], "\r\n");
}

}  // namespace
