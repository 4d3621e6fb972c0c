/*
 * Checks set_default_settings against a settings block first filled with the byte 0x5A, so that
 * any field the reset writes can be told apart from one it leaves alone. The call must return 0
 * and put the factory values in place: the leading integers, the switches, the registry and the
 * texts. It must also point extpath at the fixture's scratch folder, keep a listed group of fields
 * untouched, empty the keyword search slots and fill the project type table with seven built-in
 * rows.
 */
#include "config/factory_defaults.h"

#include <cstring>
#include <string>
#include <vector>

#include "config/keyword_state.h"
#include "settings_fixture.h"

namespace {

using FactoryDefaultsTest = test::SettingsFixture;

// One expected project type row: its extension, its mode, and its key texts paired with their
// separators in file order. The number of pairs is the row's expected nkeys.
struct expected_type {
  const char* ext;
  int mode;
  std::vector<std::pair<const char*, const char*>> keys;
};

TEST_F(FactoryDefaultsTest, ResetGivesTheFactoryStateAndKeepsTheKeptKeys) {
  // Start from a block full of junk, as after loading any settings.
  std::memset(&g_sys_settings, 0x5A, sizeof g_sys_settings);
  // Any 32-bit field the reset does not write still holds four fill bytes, which read back as this
  // value.
  const std::int32_t junk = 0x5A5A5A5A;
  // Two filled slots let the test see that the reset clears both the count and every text.
  g_keyword_slot_count = 2;
  copy_cut(g_keyword_slots[0], "alpha");
  copy_cut(g_keyword_slots[1], "beta");

  EXPECT_EQ(set_default_settings(), 0);
  const sys_settings& s = g_sys_settings;

  // The 31 head integers.
  const std::int32_t* head = &s.delimit;
  // The 31 integers that start at delimit are walked as one array. Each must be 0, except foldclr,
  // nextlchk and mdcutflg, which must be 1, and webflg, which must be -1.
  for (int i = 0; i < 31; ++i) {
    const std::int32_t* p = head + i;
    std::int32_t want = 0;
    if (p == &s.foldclr || p == &s.nextlchk || p == &s.mdcutflg) want = 1;
    if (p == &s.webflg) want = -1;
    EXPECT_EQ(*p, want) << "head integer " << i;
  }
  EXPECT_EQ(s.extfile_count, 0);
  // Pointers to members let one loop check each integer switch that the reset must zero.
  for (auto f : {&sys_settings::outmode, &sys_settings::fcmpmode, &sys_settings::logmode, &sys_settings::striflg,
                 &sys_settings::delcmpmd, &sys_settings::fcmpoutm, &sys_settings::fcmptime, &sys_settings::allcount,
                 &sys_settings::outcmtmd, &sys_settings::andsch, &sys_settings::zerofile, &sys_settings::filechk,
                 &sys_settings::moutusec, &sys_settings::mkpavldir, &sys_settings::autofldsv}) {
    EXPECT_EQ(s.*f, 0);
  }
  // The whole registry, paths included, must be zero bytes, compared against a zero buffer of the
  // same size.
  const std::vector<char> zero_registry(sizeof s.edt_registry, 0);
  EXPECT_EQ(std::memcmp(s.edt_registry, zero_registry.data(), zero_registry.size()), 0);
  for (const char* text : {s.editor, s.extedit, s.editopt, s.aftfldnm, s.bfrfldnm, s.outpath, s.dbgpath, s.autoexec,
                           s.cgstrpth, s.csvhdstr, s.csvapath, s.csvbpath}) {
    EXPECT_STREQ(text, "");
  }
  // extpath must name the program folder, which the fixture points at its scratch directory.
  EXPECT_EQ(std::string(s.extpath), dir_.path());

  // Left as they were.
  for (auto f : {&sys_settings::autostop, &sys_settings::cmtspccnt, &sys_settings::cmtspcout,
                 &sys_settings::stpsvmode, &sys_settings::cmpsvmode, &sys_settings::cmtpermode,
                 &sys_settings::csvext1no, &sys_settings::csvext2no}) {
    // These fields must still hold the fill pattern, which shows the reset did not write them.
    EXPECT_EQ(s.*f, junk);
  }
  // Only the first byte of one name and the last byte of the other are sampled.
  EXPECT_EQ(s.csvext1nam[0], 0x5A);
  EXPECT_EQ(s.csvext2nam[63], 0x5A);

  // The keyword search state is cleared.
  EXPECT_EQ(g_keyword_slot_count, 0);
  EXPECT_STREQ(g_keyword_slots[0], "");
  EXPECT_STREQ(g_keyword_slots[1], "");
}

// Each built-in row is checked by extension, mode and key count, then across all 8 key and
// separator slots. Slots past the key count must hold empty strings.
TEST_F(FactoryDefaultsTest, SevenBuiltInProjectTypes) {
  std::memset(&g_sys_settings, 0x5A, sizeof g_sys_settings);
  set_default_settings();
  const std::vector<expected_type> expected = {
      {"dsw", 0, {{"Project:", ""}}},
      {"dsp", 1, {{"SOURCE=", ""}}},
      {"vbp",
       1,
       {{"Form=", ""}, {"Module=", ";"}, {"Class=", ";"}, {"UserDocument=", ""}, {"PropertyPage=", ""},
        {"UserControl=", ""}}},
      {"lms", 1, {{"SETFILE", ""}}},
      {"vbproj", 1, {{"RelPath", ""}, {"<CompileInclude", ""}}},
      {"vcproj", 1, {{"RelativePath", ""}}},
      {"csproj", 1, {{"RelPath", ""}, {"<CompileInclude", ""}}},
  };
  const sys_settings& s = g_sys_settings;
  ASSERT_EQ(s.project_type_count, 7);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const project_type_rec& row = s.project_types[i];
    SCOPED_TRACE(expected[i].ext);
    EXPECT_STREQ(row.ext, expected[i].ext);
    EXPECT_EQ(row.mode, expected[i].mode);
    // ASSERT ends the test on a wrong key count, before the slot loop indexes the expected list.
    ASSERT_EQ(row.nkeys, expected[i].keys.size());
    for (std::size_t k = 0; k < 8; ++k) {
      EXPECT_STREQ(row.key[k], k < expected[i].keys.size() ? expected[i].keys[k].first : "");
      EXPECT_STREQ(row.sep[k], k < expected[i].keys.size() ? expected[i].keys[k].second : "");
    }
  }
  // Rows 7..9 are empty.
  const std::vector<char> zero(sizeof(project_type_rec) * 3, 0);
  // Rows 7 to 9 must be all zero bytes even though the block began as 0x5A, so the reset clears
  // the unused rows as well.
  EXPECT_EQ(std::memcmp(&s.project_types[7], zero.data(), zero.size()), 0);
}

}  // namespace
