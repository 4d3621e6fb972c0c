/*
 * Tests the duzizavi settings file: the key table, loading with range checks and defaults, saving
 * in key order with optional keys, the definitions registry, and how a save replaces a file.
 * kIntKeys and kTextKeys list every integer and text key with the sys_settings member it fills.
 * The static_assert ties the two tables to kDuzizaviKeyCount, so a key added to the program but
 * not to the tables stops the build. SettingsFileTest writes files into its folder, loads them
 * with duzizavi_load and reads the global g_sys_settings. Each test sets g_default_sysfile,
 * because a load with it at 1 first saves the default file.
 */
#include "config/settings_file.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "config/factory_defaults.h"
#include "platform/file_save.h"
#include "settings_fixture.h"

namespace {

// One integer key: its name, the member it fills, its accepted range, and the value a load stores
// when the value is out of range or absent.
struct int_key {
  const char* name;
  std::int32_t sys_settings::*field;
  std::int32_t min, max, load_default;
};

// Every integer key with its accepted range and load default.
const int_key kIntKeys[] = {
    {"[DELIMIT]", &sys_settings::delimit, 0, 3, 0},
    {"[LCNTKND]", &sys_settings::lcntknd, 0, 1, 0},
    {"[NONEFLG]", &sys_settings::noneflg, 0, 1, 0},
    {"[CMPNOFLG]", &sys_settings::cmpnoflg, 0, 1, 0},
    {"[MULTFLG]", &sys_settings::multflg, 0, 1, 0},
    {"[DLNONFLG]", &sys_settings::dlnonflg, 0, 1, 0},
    {"[SUBFFLG]", &sys_settings::subfflg, 0, 1, 0},
    {"[FOLDCLR]", &sys_settings::foldclr, 0, 1, 1},
    {"[DELCFLG]", &sys_settings::delcflg, 0, 1, 0},
    {"[USECFLG]", &sys_settings::usecflg, 0, 1, 0},
    {"[BDELCFLG]", &sys_settings::bdelcflg, 0, 1, 0},
    {"[CMTMLFLG]", &sys_settings::cmtmlflg, 0, 1, 0},
    {"[EOFFLG]", &sys_settings::eofflg, 0, 1, 0},
    {"[MDCNTFLG]", &sys_settings::mdcntflg, 0, 1, 0},
    {"[MENUICON]", &sys_settings::menuicon, 0, 1, 0},
    {"[MDCUTMAX]", &sys_settings::mdcutmax, 0, 1000000, 0},
    {"[NEXTLCHK]", &sys_settings::nextlchk, 0, 12, 0},
    {"[MDCUTFLG]", &sys_settings::mdcutflg, 0, 1, 1},
    {"[MDCMPFLG]", &sys_settings::mdcmpflg, 0, 1, 0},
    {"[PREPROCT]", &sys_settings::preproct, 0, 1, 0},
    {"[VIEWCLS]", &sys_settings::viewcls, 0, 1, 0},
    {"[CMTCOUNT]", &sys_settings::cmtcount, 0, 1, 0},
    {"[STRIFLG]", &sys_settings::striflg, 0, 1, 0},
    {"[DELCMPMD]", &sys_settings::delcmpmd, 0, 1, 0},
    {"[FCMPOUTM]", &sys_settings::fcmpoutm, 0, 1, 0},
    {"[FCMPTIME]", &sys_settings::fcmptime, 0, 1, 0},
    {"[ALLCOUNT]", &sys_settings::allcount, 0, 1, 0},
    {"[OUTMODE]", &sys_settings::outmode, 0, 1, 0},
    {"[OUTCMTMD]", &sys_settings::outcmtmd, 0, 1, 0},
    {"[ANDSCH]", &sys_settings::andsch, 0, 1, 0},
    {"[ZEROFILE]", &sys_settings::zerofile, 0, 1, 0},
    {"[FILECHK]", &sys_settings::filechk, 0, 1, 0},
    {"[MOUTUSEC]", &sys_settings::moutusec, 0, 1, 0},
    {"[MKPAVLDIR]", &sys_settings::mkpavldir, 0, 1, 0},
    {"[AUTOFLDSV]", &sys_settings::autofldsv, 0, 1, 0},
    {"[AUTOSTOP]", &sys_settings::autostop, 0, 1, 0},
    {"[CMTSPCCNT]", &sys_settings::cmtspccnt, 0, 1, 0},
    {"[CMTSPCOUT]", &sys_settings::cmtspcout, 0, 1, 0},
    {"[STPSVMODE]", &sys_settings::stpsvmode, 0, 9, 0},
    {"[CMPSVMODE]", &sys_settings::cmpsvmode, 0, 8, 0},
    {"[CMTPERMODE]", &sys_settings::cmtpermode, 0, 1, 0},
    {"[WEBFLG]", &sys_settings::webflg, 0, 1, 0},
    {"[FLDSVFLG]", &sys_settings::fldsvflg, 0, 1, 0},
    {"[PATHCNT]", &sys_settings::pathcnt, 0, 255, 0},
    {"[SCHMODE]", &sys_settings::schmode, 0, 5, 0},
    {"[CGSTRFLG]", &sys_settings::cgstrflg, 0, 1, 0},
    {"[CSVPATNO]", &sys_settings::csvpatno, 0, 10, 0},
    {"[CSVLINNO]", &sys_settings::csvlinno, 0, 10, 0},
    {"[CSVDATNO]", &sys_settings::csvdatno, 0, 10, 0},
    {"[CSVDSCNO]", &sys_settings::csvdscno, 0, 10, 0},
    {"[CSVEXT1NO]", &sys_settings::csvext1no, 0, 10, 0},
    {"[CSVEXT2NO]", &sys_settings::csvext2no, 0, 10, 0},
    {"[FCMPMODE]", &sys_settings::fcmpmode, 0, 1, 0},
    {"[LOGMODE]", &sys_settings::logmode, 0, 2, 0},
};

// Text members are char arrays of different sizes, so each is reached by its offset and size
// instead of a member pointer.
struct text_key {
  const char* name;
  std::size_t offset;
  std::size_t size;
};
// Builds a text_key from the key name and the sys_settings member, taking the member's offset and
// buffer size.
#define TEXT_KEY(name, field) {name, offsetof(sys_settings, field), sizeof(sys_settings::field)}

// Every text key with its buffer size.
const text_key kTextKeys[] = {
    TEXT_KEY("[EDITOR]", editor),         TEXT_KEY("[EXTEDIT]", extedit),
    TEXT_KEY("[EDITOPT]", editopt),       TEXT_KEY("[AFTFLDNM]", aftfldnm),
    TEXT_KEY("[BFRFLDNM]", bfrfldnm),     TEXT_KEY("[AUTOEXEC]", autoexec),
    TEXT_KEY("[CGSTRPTH]", cgstrpth),     TEXT_KEY("[CSVAPATH]", csvapath),
    TEXT_KEY("[CSVBPATH]", csvbpath),     TEXT_KEY("[CSVHDSTR]", csvhdstr),
    TEXT_KEY("[CSVEXT1NAM]", csvext1nam), TEXT_KEY("[CSVEXT2NAM]", csvext2nam),
    TEXT_KEY("[EXTPATH]", extpath),       TEXT_KEY("[OUTPATH]", outpath),
    TEXT_KEY("[DBGPATH]", dbgpath),
};

// The extra 1 counts the one key that is in neither table, [EXTFILE], whose value is a count
// followed by a list of paths.
static_assert(sizeof kIntKeys / sizeof kIntKeys[0] + sizeof kTextKeys / sizeof kTextKeys[0] + 1 ==
              kDuzizaviKeyCount);

// Gives a reference into the global block, so a test can both set and read a key's field.
std::int32_t& int_of(const int_key& k) { return g_sys_settings.*(k.field); }
// Reaches a text field through the block's bytes at the stored offset.
char* text_of(const text_key& k) { return reinterpret_cast<char*>(&g_sys_settings) + k.offset; }

class SettingsFileTest : public test::SettingsFixture {
 protected:
  // Loads a file of the given text (LF line ends, written as CR LF).
  int load_text(const std::string& text, const std::string& name = "in.dat") {
    // The settings files use CR LF line ends, so each LF in the test text is widened before the
    // file is written.
    std::string bytes;
    for (char c : text) bytes += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string path = dir_.file(name);
    test::write_bytes(path, bytes);
    return duzizavi_load(path.c_str());
  }
  void set_all_ints(std::int32_t value) {
    for (const auto& k : kIntKeys) int_of(k) = value;
  }
  void set_all_texts(const char* value) {
    // copy_cut with the field size keeps every value inside its buffer.
    for (const auto& k : kTextKeys) copy_cut(text_of(k), k.size, value);
  }
  std::vector<std::string> folder_listing() const {
    std::vector<std::string> names;
    // The names are sorted so that whole listings can be compared, which shows that no temporary
    // file is left behind.
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(SettingsFileTest, KeyTablesHoldEveryKeyOnce) {
  // key_find returns each name's own index, so no name appears twice; a duplicate would return the
  // earlier index.
  for (int i = 0; i < kDuzizaviKeyCount; ++i) {
    EXPECT_EQ(key_find(duzizavi_key_tbl[i].name, duzizavi_key_tbl, kDuzizaviKeyCount), i);
  }
  EXPECT_STREQ(duzizavi_key_tbl[0].name, "[DELIMIT]");
  EXPECT_STREQ(duzizavi_key_tbl[kDuzizaviKeyCount - 1].name, "[CSVEXT2NAM]");
}

TEST_F(SettingsFileTest, IntegerKeysAcceptTheirRangeAndElseTakeTheLoadDefault) {
  // With g_default_sysfile at 0, no load here first saves the default file.
  g_default_sysfile = 0;
  std::string at_max, above_max, below_min, at_min;
  for (const auto& k : kIntKeys) {
    // Builds four files that each hold every integer key: at its maximum, one above it, one below
    // its minimum, and at its minimum.
    at_max += std::string(k.name) + "\n" + std::to_string(k.max) + "\n";
    above_max += std::string(k.name) + "\n" + std::to_string(k.max + 1) + "\n";
    below_min += std::string(k.name) + "\n" + std::to_string(k.min - 1) + "\n";
    at_min += std::string(k.name) + "\n" + std::to_string(k.min) + "\n";
  }
  ASSERT_EQ(load_text(at_max), 0);
  for (const auto& k : kIntKeys) EXPECT_EQ(int_of(k), k.max) << k.name;
  // Every field is set to 77 between loads, so a field the load did not write would show 77 and
  // not the earlier load's value.
  set_all_ints(77);
  ASSERT_EQ(load_text(above_max), 0);
  // An out-of-range value takes the load default rather than being clamped. For example, [FOLDCLR]
  // 2 and [MDCUTFLG] 2 both give 1, and most other keys give 0.
  for (const auto& k : kIntKeys) EXPECT_EQ(int_of(k), k.load_default) << k.name;
  set_all_ints(77);
  ASSERT_EQ(load_text(below_min), 0);
  for (const auto& k : kIntKeys) EXPECT_EQ(int_of(k), k.load_default) << k.name;
  set_all_ints(77);
  ASSERT_EQ(load_text(at_min), 0);
  for (const auto& k : kIntKeys) EXPECT_EQ(int_of(k), k.min) << k.name;
}

TEST_F(SettingsFileTest, NamedRangeCases) {
  g_default_sysfile = 0;
  struct {
    const char* text;
    std::int32_t sys_settings::*field;
    std::int32_t expected;
  } cases[] = {
      {"[NEXTLCHK]\n13\n", &sys_settings::nextlchk, 0},   // load default, not 12 and not 1
      {"[MDCUTFLG]\n7\n", &sys_settings::mdcutflg, 1},
      {"[WEBFLG]\n-1\n", &sys_settings::webflg, 0},
      {"[FOLDCLR]\n\n", &sys_settings::foldclr, 0},        // an empty line reads as 0
      {"[DELIMIT]\nabc\n", &sys_settings::delimit, 0},
      {"[DELIMIT]\n 2 apples\n", &sys_settings::delimit, 2},
      {"[MDCUTMAX]\n1000001\n", &sys_settings::mdcutmax, 0},
  };
  // Each field is set to 55 first, so a load that left it untouched would fail. " 2 apples" reads
  // as 2, so a leading blank is skipped and reading stops at the first non-digit; "abc" reads as
  // 0.
  for (const auto& c : cases) {
    g_sys_settings.*(c.field) = 55;
    ASSERT_EQ(load_text(c.text), 0) << c.text;
    EXPECT_EQ(g_sys_settings.*(c.field), c.expected) << c.text;
  }
}

TEST_F(SettingsFileTest, TextsAreStoredUpToOneByteBelowTheirBuffer) {
  g_default_sysfile = 0;
  std::string fits, too_long;
  for (const auto& k : kTextKeys) {
    // Each text either fills its buffer but one byte, which fits, or is exactly the buffer size,
    // which does not. A text that does not fit is stored as empty, not cut, unlike the setters in
    // settings_access.
    fits += std::string(k.name) + "\n" + std::string(k.size - 1, 'f') + "\n";
    too_long += std::string(k.name) + "\n" + std::string(k.size, 'g') + "\n";
  }
  ASSERT_EQ(load_text(fits), 0);
  for (const auto& k : kTextKeys) EXPECT_EQ(std::string(text_of(k)), std::string(k.size - 1, 'f')) << k.name;
  ASSERT_EQ(load_text(too_long), 0);
  for (const auto& k : kTextKeys) EXPECT_STREQ(text_of(k), "") << k.name;
}

TEST_F(SettingsFileTest, KeyAtTheEndOfTheFileTakesItsLoadDefault) {
  g_default_sysfile = 0;
  for (const auto& k : kIntKeys) {
    int_of(k) = 55;
    // A key line with nothing after it stores that key's load default.
    ASSERT_EQ(load_text(std::string(k.name) + "\n"), 0);
    EXPECT_EQ(int_of(k), k.load_default) << k.name;
  }
}

TEST_F(SettingsFileTest, KeyLineFollowedByAKeyLineTakesItAsItsValue) {
  g_default_sysfile = 0;
  g_sys_settings.delimit = 3;
  g_sys_settings.lcntknd = 0;
  // "[LCNTKND]" is taken as DELIMIT's value and reads as 0. It is then not read as a key, so the
  // "1" after it sets nothing and lcntknd keeps 0.
  ASSERT_EQ(load_text("[DELIMIT]\n[LCNTKND]\n1\n"), 0);
  EXPECT_EQ(g_sys_settings.delimit, 0);
  EXPECT_EQ(g_sys_settings.lcntknd, 0);

  ASSERT_EQ(load_text("[EDITOR]\n[EXTEDIT]\nvi\n"), 0);
  // An empty extedit here comes from the pre-load default, not from the file.
  EXPECT_STREQ(g_sys_settings.editor, "[EXTEDIT]");
  EXPECT_STREQ(g_sys_settings.extedit, "");
}

TEST_F(SettingsFileTest, PreLoadDefaultsApplyToOptionalKeysOnly) {
  g_default_sysfile = 0;
  // Everything is set to 1 or "old" first, so the load shows which keys it resets when they are
  // absent and which it leaves alone.
  set_all_ints(1);
  set_all_texts("old");
  g_sys_settings.delimit = 2;
  g_sys_settings.extfile_count = 1;
  copy_cut(g_sys_settings.edt_registry[0].path, "/x/c.edt");
  const sys_settings before = g_sys_settings;

  ASSERT_EQ(load_text("[FOLDCLR]\n0\n"), 0);
  EXPECT_EQ(g_sys_settings.foldclr, 0);
  // The keys that a save may leave out.
  EXPECT_EQ(g_sys_settings.webflg, -1);
  for (auto f : {&sys_settings::pathcnt, &sys_settings::schmode, &sys_settings::csvpatno, &sys_settings::csvlinno,
                 &sys_settings::csvdatno, &sys_settings::csvdscno, &sys_settings::csvext1no,
                 &sys_settings::csvext2no, &sys_settings::fcmpmode, &sys_settings::logmode}) {
    EXPECT_EQ(g_sys_settings.*f, 0);
  }
  for (const auto& k : kTextKeys) {
    if (std::string(k.name) == "[EXTPATH]") {
      // [EXTPATH]'s pre-load default is the fixture folder; every other text key is emptied.
      EXPECT_STREQ(text_of(k), dir_.path().c_str());
    } else {
      EXPECT_STREQ(text_of(k), "") << k.name;
    }
  }
  // Every other key keeps its value.
  for (auto f : {&sys_settings::lcntknd, &sys_settings::nextlchk, &sys_settings::fldsvflg, &sys_settings::autostop,
                 &sys_settings::cmtpermode, &sys_settings::cgstrflg, &sys_settings::delimit}) {
    // The file has no [EXTFILE], so the registry stays as it was.
    EXPECT_EQ(g_sys_settings.*f, before.*f);
  }
  EXPECT_EQ(g_sys_settings.extfile_count, 1);
  EXPECT_STREQ(g_sys_settings.edt_registry[0].path, "/x/c.edt");
}

TEST_F(SettingsFileTest, LoadFailures) {
  g_default_sysfile = 0;
  g_sys_settings.webflg = 1;
  copy_cut(g_sys_settings.editor, "ed");
  // Missing file, a device that never ends, a FIFO that would block:
  // nothing changes, at once.
  const std::string fifo = dir_.file("fifo.dat");
  // The FIFO has no writer, so opening it for reading the usual way would block.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {dir_.file("missing.dat"), std::string("/dev/zero"), fifo}) {
    EXPECT_EQ(duzizavi_load(path.c_str()), -1) << path;
    EXPECT_EQ(g_sys_settings.webflg, 1) << path;
    EXPECT_STREQ(g_sys_settings.editor, "ed") << path;
  }
  // No known key line: the pre-load defaults have been applied.
  g_sys_settings.foldclr = 1;
  // "[delimit]" in lower case and "[FOLDCLR] " with a trailing blank are not key lines, so nothing
  // matches and foldclr keeps 1. The pre-load defaults have still been applied: webflg is -1 and
  // editor is empty.
  EXPECT_EQ(load_text("hello\n\n[delimit]\n2\n[FOLDCLR] \n0\n"), -1);
  EXPECT_EQ(g_sys_settings.webflg, -1);
  EXPECT_STREQ(g_sys_settings.editor, "");
  EXPECT_EQ(g_sys_settings.foldclr, 1);
}

TEST_F(SettingsFileTest, EveryKeyRoundTrips) {
  g_default_sysfile = 0;
  // Each key gets its maximum and a text naming itself, so a value written under the wrong key
  // would show.
  for (const auto& k : kIntKeys) int_of(k) = k.max;
  for (const auto& k : kTextKeys) copy_cut(text_of(k), k.size, (std::string("value of ") + k.name).c_str());
  g_sys_settings.extfile_count = 2;
  copy_cut(g_sys_settings.edt_registry[0].path, "/elsewhere/a.edt");
  copy_cut(g_sys_settings.edt_registry[1].path, "lang/b.edt");
  const sys_settings saved = g_sys_settings;
  const std::string path = dir_.file("rt.dat");
  ASSERT_EQ(duzizavi_save(path.c_str()), 0);
  EXPECT_TRUE(messages_.warnings.empty());

  // Junk values go in before the reload, so only the file can bring back the saved values.
  set_all_ints(-7);
  set_all_texts("junk");
  g_sys_settings.extfile_count = 0;
  ASSERT_EQ(duzizavi_load(path.c_str()), 0);
  for (const auto& k : kIntKeys) EXPECT_EQ(int_of(k), saved.*(k.field)) << k.name;
  for (const auto& k : kTextKeys) {
    EXPECT_STREQ(text_of(k), reinterpret_cast<const char*>(&saved) + k.offset) << k.name;
  }
  EXPECT_EQ(g_sys_settings.extfile_count, 2);
  EXPECT_STREQ(g_sys_settings.edt_registry[0].path, "/elsewhere/a.edt");
  EXPECT_STREQ(g_sys_settings.edt_registry[1].path, "lang/b.edt");
}

TEST_F(SettingsFileTest, FactoryStateIsWrittenInKeyOrder) {
  set_default_settings();
  // A null path saves to the default file.
  ASSERT_EQ(duzizavi_save(nullptr), 0);
  // Factory values written in key order. The optional keys at their factory values are left out,
  // [EXTFILE] 0 has no path lines, and [NEXTLCHK] is written as 1 even though its load default is
  // 0.
  std::string expected;
  for (const char* line :
       {"[DELIMIT]",   "0", "[LCNTKND]",  "0", "[NONEFLG]",   "0", "[CMPNOFLG]",  "0", "[MULTFLG]",  "0",
        "[DLNONFLG]",  "0", "[SUBFFLG]",  "0", "[FOLDCLR]",   "1", "[DELCFLG]",   "0", "[USECFLG]",  "0",
        "[BDELCFLG]",  "0", "[CMTMLFLG]", "0", "[EOFFLG]",    "0", "[MDCNTFLG]",  "0", "[MENUICON]", "0",
        "[MDCUTMAX]",  "0", "[NEXTLCHK]", "1", "[MDCUTFLG]",  "1", "[MDCMPFLG]",  "0", "[PREPROCT]", "0",
        "[VIEWCLS]",   "0", "[CMTCOUNT]", "0", "[STRIFLG]",   "0", "[DELCMPMD]",  "0", "[FCMPOUTM]", "0",
        "[FCMPTIME]",  "0", "[ALLCOUNT]", "0", "[OUTMODE]",   "0", "[OUTCMTMD]",  "0", "[ANDSCH]",   "0",
        "[ZEROFILE]",  "0", "[FILECHK]",  "0", "[MOUTUSEC]",  "0", "[MKPAVLDIR]", "0", "[AUTOFLDSV]", "0",
        "[AUTOSTOP]",  "0", "[CMTSPCCNT]", "0", "[CMTSPCOUT]", "0", "[STPSVMODE]", "0", "[CMPSVMODE]", "0",
        "[CMTPERMODE]", "0", "[EXTFILE]",  "0", "[FLDSVFLG]",  "0", "[CGSTRFLG]",  "0", "[EXTPATH]"}) {
    expected += std::string(line) + "\r\n";
  }
  // The last key, [EXTPATH], holds the fixture folder.
  expected += dir_.path() + "\r\n";
  EXPECT_EQ(test::read_bytes(default_file()), expected);
}

TEST_F(SettingsFileTest, OptionalKeysFollowTheirWriteConditions) {
  // Each optional key is set to the state in which it is left out. The folder names are set while
  // fldsvflg is 0, the CSV texts and columns while schmode is 0, webflg at -1, and extpath empty.
  set_default_settings();
  g_sys_settings.fldsvflg = 0;
  copy_cut(g_sys_settings.aftfldnm, "/after");
  copy_cut(g_sys_settings.bfrfldnm, "/before");
  g_sys_settings.schmode = 0;
  copy_cut(g_sys_settings.csvapath, "/a.csv");
  copy_cut(g_sys_settings.csvbpath, "/b.csv");
  copy_cut(g_sys_settings.csvhdstr, "head");
  copy_cut(g_sys_settings.csvext1nam, "n1");
  copy_cut(g_sys_settings.csvext2nam, "n2");
  g_sys_settings.csvpatno = g_sys_settings.csvlinno = g_sys_settings.csvdatno = 1;
  g_sys_settings.csvdscno = g_sys_settings.csvext1no = g_sys_settings.csvext2no = 2;
  g_sys_settings.webflg = -1;
  g_sys_settings.extpath[0] = '\0';
  const std::string path = dir_.file("cond.dat");
  ASSERT_EQ(duzizavi_save(path.c_str()), 0);
  const std::string written = test::read_bytes(path);
  for (const char* key : {"[AFTFLDNM]", "[BFRFLDNM]", "[SCHMODE]", "[CSVAPATH]", "[CSVBPATH]", "[CSVHDSTR]",
                          "[CSVPATNO]", "[CSVLINNO]", "[CSVDATNO]", "[CSVDSCNO]", "[CSVEXT1NO]", "[CSVEXT2NO]",
                          "[CSVEXT1NAM]", "[CSVEXT2NAM]", "[WEBFLG]", "[EXTPATH]", "[PATHCNT]", "[LOGMODE]"}) {
    EXPECT_EQ(written.find(key), std::string::npos) << key;
  }
  g_default_sysfile = 0;
  // Loading the file back gives the pre-load defaults for every key that was left out.
  ASSERT_EQ(duzizavi_load(path.c_str()), 0);
  EXPECT_STREQ(g_sys_settings.aftfldnm, "");
  EXPECT_STREQ(g_sys_settings.bfrfldnm, "");
  EXPECT_STREQ(g_sys_settings.csvapath, "");
  EXPECT_STREQ(g_sys_settings.csvhdstr, "");
  EXPECT_STREQ(g_sys_settings.csvext2nam, "");
  EXPECT_EQ(g_sys_settings.csvpatno, 0);
  EXPECT_EQ(g_sys_settings.csvext2no, 0);
  EXPECT_EQ(g_sys_settings.webflg, -1);

  // With SCHMODE above 0 the texts are written, but a column of 0 is not.
  g_sys_settings.schmode = 5;
  copy_cut(g_sys_settings.csvapath, "/a.csv");
  // A column of 0 is left out, while a column of 3 is written.
  g_sys_settings.csvpatno = 0;
  g_sys_settings.csvlinno = 3;
  // The load above emptied bfrfldnm and csvbpath, and an empty text is not written even when its
  // condition holds.
  g_sys_settings.fldsvflg = 1;
  copy_cut(g_sys_settings.aftfldnm, "/after");
  g_sys_settings.webflg = 0;
  ASSERT_EQ(duzizavi_save(path.c_str()), 0);
  const std::string second = test::read_bytes(path);
  for (const char* present : {"[SCHMODE]\r\n5\r\n", "[CSVAPATH]\r\n/a.csv\r\n", "[CSVLINNO]\r\n3\r\n",
                              "[AFTFLDNM]\r\n/after\r\n", "[WEBFLG]\r\n0\r\n"}) {
    EXPECT_NE(second.find(present), std::string::npos) << present;
  }
  for (const char* absent : {"[CSVPATNO]", "[BFRFLDNM]", "[CSVBPATH]"}) {
    EXPECT_EQ(second.find(absent), std::string::npos) << absent;
  }
}

TEST_F(SettingsFileTest, ExtfileCountOutOfRangeReadsAsZero) {
  g_default_sysfile = 0;
  // A count of -1, a missing count and a count of 0 all give 0. In the third text, the [DELIMIT]
  // after the empty list is still read as a key.
  for (const char* text : {"[EXTFILE]\n-1\n", "[EXTFILE]\n", "[EXTFILE]\n0\n[DELIMIT]\n1\n"}) {
    g_sys_settings.extfile_count = 5;
    ASSERT_EQ(load_text(text), 0);
    EXPECT_EQ(g_sys_settings.extfile_count, 0) << text;
  }

  // A path line keeps at most 520 bytes; the rest is skipped.
  const std::string long_path = "/" + std::string(600, 'p');
  // The 601-byte path keeps its first 520 bytes, and the next line is still taken as the second
  // path.
  ASSERT_EQ(load_text("[EXTFILE]\n2\n" + long_path + "\n/p/b.edt\n"), 0);
  EXPECT_EQ(g_sys_settings.extfile_count, 2);
  EXPECT_EQ(std::string(g_sys_settings.edt_registry[0].path), long_path.substr(0, 520));
  EXPECT_STREQ(g_sys_settings.edt_registry[1].path, "/p/b.edt");
}

// A definitions list whose count disagrees with its paths loads every path
// it lists, up to the next key line or the end of the file; the load tells
// it and the program never saves over the file. A list without its key line
// fails the load and leaves the registry as it was.
TEST_F(SettingsFileTest, DefinitionsListThatDisagreesWithItsCountKeepsEveryPath) {
  // The count says 1, but sixteen paths follow.
  std::string sixteen = "[EXTFILE]\n1\n";
  std::vector<std::string> sixteen_paths;
  for (int i = 0; i < 16; ++i) {
    sixteen_paths.push_back("/p/l" + std::to_string(i) + ".edt");
    sixteen += sixteen_paths.back() + "\n";
  }
  // 101 paths, one more than the registry's 100 entries.
  std::string over_room = "[EXTFILE]\n101\n";
  for (int i = 0; i < 101; ++i) over_room += "/q/" + std::to_string(i) + ".edt\n";
  const std::vector<std::string> two = {"/p/a.edt", "/p/b.edt"};
  const struct {
    const char* name;
    std::string text;
    int result;
    std::vector<std::string> registered;  // empty with result -1: the registry as it was
    const char* notice;                   // part of the notice, or "" for none
  } cases[] = {
      {"count too small", "[DELIMIT]\n1\n[EXTFILE]\n1\n/p/a.edt\n/p/b.edt\n[FOLDCLR]\n0\n", 0, two,
       "gives the count 1 but holds 2 paths: all of them are registered"},
      {"count too large", "[EXTFILE]\n3\n/p/a.edt\n/p/b.edt\n[FOLDCLR]\n0\n", 0, two, "count 3 but holds 2"},
      {"count larger than the file", "[FOLDCLR]\n0\n[EXTFILE]\n3\n/p/a.edt\n/p/b.edt\n", 0, two, "count 3"},
      {"count 1 for 16 paths", sixteen, 0, sixteen_paths, "count 1 but holds 16 paths"},
      {"count out of range", "[EXTFILE]\n101\n/p/a.edt\n", 0, {"/p/a.edt"}, "count 101 but holds 1 path:"},
      {"more paths than the registry holds", over_room, 0, {}, "holds 101 paths, more than the 100 that can be registered"},
      {"an empty line names nothing", "[EXTFILE]\n2\n/p/a.edt\n\n/p/b.edt\n", 0, two, ""},
      {"the count and the list agree", "[EXTFILE]\n2\n/p/a.edt\n/p/b.edt\n[FOLDCLR]\n0\n", 0, two, ""},
      {"key line damaged", "[DELIMIT]\n1\n[EXTFILF]\n2\n/p/a.edt\n/p/b.edt\n[FOLDCLR]\n0\n", -1, {}, ""},
      {"key line lost", "[DELIMIT]\n1\n2\nc.edt\nlang/H.EDT\n[FOLDCLR]\n0\n", -1, {}, ""},
  };
  // Each case starts from foldclr 1 and a registry of one entry, with slot 1 also filled, so that
  // a failed load can be seen to leave both entries in place.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_default_sysfile = 0;
    g_sys_settings.foldclr = 1;
    g_sys_settings.extfile_count = 1;
    copy_cut(g_sys_settings.edt_registry[0].path, "/kept/c.edt");
    copy_cut(g_sys_settings.edt_registry[1].path, "/kept/h.edt");
    EXPECT_EQ(load_text(c.text), c.result);
    // find("") always succeeds, so this check only matters for cases that expect a notice. The
    // next check requires the notice to be empty exactly when none is expected.
    EXPECT_NE(duzizavi_registry_notice().find(c.notice), std::string::npos) << duzizavi_registry_notice();
    EXPECT_EQ(duzizavi_registry_notice().empty(), c.notice[0] == '\0') << duzizavi_registry_notice();
    // A failed load leaves the count and both paths as they were.
    if (c.result == -1) {
      EXPECT_EQ(g_sys_settings.extfile_count, 1);
      EXPECT_STREQ(g_sys_settings.edt_registry[0].path, "/kept/c.edt");
      EXPECT_STREQ(g_sys_settings.edt_registry[1].path, "/kept/h.edt");
      continue;
    }
    // The key line that ends a list is read as a key.
    if (c.text.find("[FOLDCLR]") != std::string::npos) {
      EXPECT_EQ(g_sys_settings.foldclr, 0);
    }
    // The over-full list registers only the first 100 paths, ending with "/q/99.edt".
    if (c.registered.empty()) {
      ASSERT_EQ(g_sys_settings.extfile_count, 100);
      EXPECT_STREQ(g_sys_settings.edt_registry[99].path, "/q/99.edt");
      continue;
    }
    ASSERT_EQ(g_sys_settings.extfile_count, static_cast<int>(c.registered.size()));
    for (std::size_t i = 0; i < c.registered.size(); ++i)
      EXPECT_EQ(g_sys_settings.edt_registry[i].path, c.registered[i]);
  }
  // A value line that a key line took from its key is no damage of the list,
  // and a key line in place of the count leaves its value line unregistered.
  EXPECT_EQ(load_text("[DELIMIT]\n[LCNTKND]\n1\n[EXTFILE]\n0\n"), 0);
  // Here "[DELIMIT]" sits where the count should be, so the count reads as 0 and nothing is
  // registered.
  EXPECT_EQ(load_text("[EXTFILE]\n[DELIMIT]\n1\n"), 0);
  EXPECT_EQ(g_sys_settings.extfile_count, 0);
}

TEST_F(SettingsFileTest, ExtfileTimesComeFromTheFilesRelativeToTheProgramFolder) {
  g_default_sysfile = 0;
  // A relative registry path is resolved against the program folder, which here is the fixture
  // folder.
  const std::string relative = dir_.file("lang/c.edt");
  const std::string absolute = dir_.file("abs.edt");
  test::write_bytes(relative, "x");
  test::write_bytes(absolute, "y");
  platform::file_time t_rel{}, t_abs{};
  ASSERT_EQ(platform::last_write_time(relative.c_str(), &t_rel), 0);
  ASSERT_EQ(platform::last_write_time(absolute.c_str(), &t_abs), 0);
  // Slot 2 names a missing file, so its preset time must stay as it is.
  g_sys_settings.edt_registry[2].time = {1, 2};

  ASSERT_EQ(load_text("[EXTFILE]\n3\nlang/c.edt\n" + absolute + "\nmissing.edt\n"), 0);
  EXPECT_EQ(g_sys_settings.extfile_count, 3);
  EXPECT_EQ(g_sys_settings.edt_registry[0].time, t_rel);
  EXPECT_EQ(g_sys_settings.edt_registry[1].time, t_abs);
  EXPECT_EQ(g_sys_settings.edt_registry[2].time, (platform::file_time{1, 2}));
}

TEST_F(SettingsFileTest, RegistryPathsInsideTheProgramFolderAreWrittenRelative) {
  set_default_settings();
  const std::string folder = dir_.path();
  g_sys_settings.extfile_count = 4;
  // The sibling folder that shares the prefix plus "2" is not inside the program folder, so its
  // path stays absolute. Slot 4 lies past the count and is left alone.
  copy_cut(g_sys_settings.edt_registry[0].path, (folder + "/lang/c.edt").c_str());
  copy_cut(g_sys_settings.edt_registry[1].path, (folder + "2/c.edt").c_str());
  copy_cut(g_sys_settings.edt_registry[2].path, "/other/c.edt");
  copy_cut(g_sys_settings.edt_registry[3].path, "b.edt");
  copy_cut(g_sys_settings.edt_registry[4].path, (folder + "/beyond.edt").c_str());
  ASSERT_EQ(duzizavi_save(nullptr), 0);

  const std::string expected = "[EXTFILE]\r\n4\r\nlang/c.edt\r\n" + folder + "2/c.edt\r\n/other/c.edt\r\nb.edt\r\n";
  EXPECT_NE(test::read_bytes(default_file()).find(expected), std::string::npos);
  // The entries are rewritten in memory too; entries past the count are not.
  EXPECT_STREQ(g_sys_settings.edt_registry[0].path, "lang/c.edt");
  EXPECT_EQ(std::string(g_sys_settings.edt_registry[1].path), folder + "2/c.edt");
  EXPECT_EQ(std::string(g_sys_settings.edt_registry[4].path), folder + "/beyond.edt");
}

TEST_F(SettingsFileTest, ProgramFolderInTheRootMakesRootPathsRelative) {
  set_default_settings();
  // An empty program folder stands for the root, so "/lang/c.edt" is written as "lang/c.edt".
  g_program_folder[0] = '\0';
  g_sys_settings.extfile_count = 1;
  copy_cut(g_sys_settings.edt_registry[0].path, "/lang/c.edt");
  const std::string path = dir_.file("root.dat");
  ASSERT_EQ(duzizavi_save(path.c_str()), 0);
  EXPECT_NE(test::read_bytes(path).find("[EXTFILE]\r\n1\r\nlang/c.edt\r\n"), std::string::npos);
}

// A default file that is there but failed to load (empty, garbage, not
// readable, its definitions list without its key) or whose list disagrees
// with its count is the user's: neither the save at exit nor the one
// before switching to another file writes over it, until it loads whole.
// A missing one is created as before.
TEST_F(SettingsFileTest, ADefaultFileThatFailedToLoadIsNeverSavedOverByTheProgram) {
  set_default_settings();
  test::write_bytes(dir_.file("other.dat"), "[DELIMIT]\r\n1\r\n");
  // The damaged default files: empty, garbage, a list without its key line, and a list whose count
  // disagrees with its paths.
  for (const std::string damaged :
       {"", "garbage\r\n", "[DELIMIT]\r\n1\r\n[EXTFILF]\r\n1\r\nc.edt\r\n[FOLDCLR]\r\n0\r\n",
        "[DELIMIT]\r\n1\r\n[EXTFILE]\r\n1\r\nc.edt\r\nh.edt\r\n[FOLDCLR]\r\n0\r\n"}) {
    SCOPED_TRACE(damaged);
    test::write_bytes(default_file(), damaged);
    g_default_sysfile = 1;
    // A list that disagrees with its count loads; the others fail.
    EXPECT_EQ(duzizavi_load(nullptr), damaged.find("[EXTFILE]") != std::string::npos ? 0 : -1);
    // save_default returns 0 but writes nothing, so the damaged bytes stay.
    EXPECT_EQ(duzizavi_save_default(), 0);
    EXPECT_EQ(test::read_bytes(default_file()), damaged);
    // Switching to another file does not save the protected default either, and it clears the
    // flag.
    ASSERT_EQ(duzizavi_load(dir_.file("other.dat").c_str()), 0);
    EXPECT_EQ(g_default_sysfile, 0);
    EXPECT_EQ(test::read_bytes(default_file()), damaged);
  }
  EXPECT_TRUE(messages_.warnings.empty());
  // Saved over by the user's own choice, it is the program's again.
  g_default_sysfile = 1;
  // An explicit save to the default path writes the file and lifts the protection, so the later
  // save_default writes too.
  ASSERT_EQ(duzizavi_save(default_file().c_str()), 0);
  g_sys_settings.delimit = 2;
  EXPECT_EQ(duzizavi_save_default(), 0);
  EXPECT_NE(test::read_bytes(default_file()).find("[DELIMIT]\r\n2\r\n"), std::string::npos);

  // Mended, it loads and is saved again.
  test::write_bytes(default_file(), "garbage");
  // The garbage fails to load. The valid text then loads by name and makes the file the program's
  // again.
  EXPECT_EQ(duzizavi_load(nullptr), -1);
  test::write_bytes(default_file(), "[DELIMIT]\r\n2\r\n");
  ASSERT_EQ(duzizavi_load(default_file().c_str()), 0);
  g_sys_settings.delimit = 3;
  EXPECT_EQ(duzizavi_save_default(), 0);
  EXPECT_NE(test::read_bytes(default_file()).find("[DELIMIT]\r\n3\r\n"), std::string::npos);

  std::filesystem::remove(default_file());
  // A missing default file fails to load but is not protected, so save_default creates it.
  EXPECT_EQ(duzizavi_load(nullptr), -1);
  EXPECT_EQ(duzizavi_save_default(), 0);
  EXPECT_TRUE(std::filesystem::exists(default_file()));
}

TEST_F(SettingsFileTest, SwitchingAwayFromTheDefaultFileSavesItFirstUnlessMl) {
  set_default_settings();
  test::write_bytes(dir_.file("other.dat"), "[DELIMIT]\r\n1\r\n");
  g_sys_settings.delimit = 2;

  // "/ml": the default file is not written.
  g_ml_mode = 1;
  // The load switches the flag to 0 but, in ml mode, does not save the default file first.
  ASSERT_EQ(duzizavi_load(dir_.file("other.dat").c_str()), 0);
  EXPECT_EQ(g_default_sysfile, 0);
  EXPECT_FALSE(std::filesystem::exists(default_file()));
  EXPECT_EQ(g_sys_settings.delimit, 1);

  // Loading the default path by name makes it current again.
  g_ml_mode = 0;
  // Loading the default path by name sets the flag to 1 even though the file is missing and the
  // load returns -1.
  EXPECT_EQ(duzizavi_load(default_file().c_str()), -1);
  EXPECT_EQ(g_default_sysfile, 1);

  g_sys_settings.delimit = 2;
  // With the flag at 1, switching first saves the default file with delimit 2 and then loads
  // other.dat's delimit 1.
  ASSERT_EQ(duzizavi_load(dir_.file("other.dat").c_str()), 0);
  EXPECT_EQ(g_default_sysfile, 0);
  EXPECT_NE(test::read_bytes(default_file()).find("[DELIMIT]\r\n2\r\n"), std::string::npos);
  EXPECT_EQ(g_sys_settings.delimit, 1);

  // While another file is current, loading a third one does not touch it.
  std::filesystem::remove(default_file());
  // With the flag at 0 there is no default file to save, so none is created.
  ASSERT_EQ(duzizavi_load(dir_.file("other.dat").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(default_file()));

  // A missing other file still switches (and still saves the default first).
  g_default_sysfile = 1;
  // A load that fails still switches the flag and still saves the default file first.
  EXPECT_EQ(duzizavi_load(dir_.file("missing.dat").c_str()), -1);
  EXPECT_EQ(g_default_sysfile, 0);
  EXPECT_TRUE(std::filesystem::exists(default_file()));

  // A null path loads the default file and leaves the flag.
  EXPECT_EQ(duzizavi_load(nullptr), 0);
  EXPECT_EQ(g_default_sysfile, 0);
  EXPECT_EQ(g_sys_settings.delimit, 1);  // the default file was saved after the last load
}

TEST_F(SettingsFileTest, SavingTheDefaultPathByNameMakesItCurrent) {
  set_default_settings();
  g_default_sysfile = 0;
  // Saving to another file, or to the default file through a null path, leaves the flag. Only the
  // default path given by name sets it to 1.
  ASSERT_EQ(duzizavi_save(dir_.file("other.dat").c_str()), 0);
  EXPECT_EQ(g_default_sysfile, 0);
  ASSERT_EQ(duzizavi_save(nullptr), 0);
  EXPECT_EQ(g_default_sysfile, 0);
  ASSERT_EQ(duzizavi_save(default_file().c_str()), 0);
  EXPECT_EQ(g_default_sysfile, 1);
}

TEST_F(SettingsFileTest, SaveReplacesTheFileAndLeavesNoTemporaryFile) {
  set_default_settings();
  test::write_bytes(default_file(), "old contents that are longer than nothing");
  g_sys_settings.delimit = 3;
  ASSERT_EQ(duzizavi_save(nullptr), 0);
  // The new contents start the file, and the listing shows that only the settings file is left.
  EXPECT_EQ(test::read_bytes(default_file()).rfind("[DELIMIT]\r\n3\r\n", 0), 0u);
  EXPECT_EQ(folder_listing(), std::vector<std::string>{"duzizavi.dat"});
  EXPECT_TRUE(messages_.warnings.empty());
}

TEST_F(SettingsFileTest, FileThatCannotBeCreatedSaysSo) {
  set_default_settings();
  // A missing folder and a path that is itself a folder each fail with -1 and a warning that names
  // the path and the reason.
  EXPECT_EQ(duzizavi_save(dir_.file("no/such/folder/x.dat").c_str()), -1);
  std::filesystem::create_directory(dir_.file("a_folder"));
  EXPECT_EQ(duzizavi_save(dir_.file("a_folder").c_str()), -1);
  EXPECT_EQ(messages_.warnings,
            (std::vector<std::string>{
                "Unable to save the file.\n" + dir_.file("no/such/folder/x.dat") + ": No such file or directory",
                "Unable to save the file.\n" + dir_.file("a_folder") + ": a folder or no regular file"}));
  // The failed saves create nothing; only the folder made by the test is listed.
  EXPECT_EQ(folder_listing(), std::vector<std::string>{"a_folder"});
}

// The saved file keeps the old one's mode, and a symlink stays a link to the
// file that now holds the settings.
TEST_F(SettingsFileTest, SaveKeepsTheModeAndWritesThroughASymlink) {
  set_default_settings();
  test::write_bytes(default_file(), "[DELIMIT]\r\n1\r\n");
  // The saved file must keep this 0600 mode.
  ASSERT_EQ(::chmod(default_file().c_str(), 0600), 0);
  g_sys_settings.delimit = 2;
  ASSERT_EQ(duzizavi_save(nullptr), 0);
  struct stat st;
  ASSERT_EQ(::stat(default_file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  const std::string real = dir_.file("real/settings.dat");
  test::write_bytes(real, "old");
  const std::string link = dir_.file("link.dat");
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  // Saving through the link replaces the file it points to, the link stays a link, and no
  // temporary file is left in the target's folder.
  ASSERT_EQ(duzizavi_save(link.c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_NE(test::read_bytes(real).find("[DELIMIT]\r\n2\r\n"), std::string::npos);
  EXPECT_EQ(std::filesystem::directory_iterator(dir_.file("real"))->path().filename(), "settings.dat");
  EXPECT_TRUE(messages_.warnings.empty());
}

// In a folder that takes no new file, the existing file is written in place,
// behind a copy of it in the private folder: a save that fails under a
// file-size limit puts the old file back whole, and one that cannot even keep
// the copy is refused. Run as another user than root where the test runs as
// root, as root may create files in any folder.
TEST_F(SettingsFileTest, FolderWithoutRoomForATemporaryFileGetsTheFileWrittenInPlace) {
  set_default_settings();
  const std::string previous = "[DELIMIT]\r\n1\r\n";
  g_sys_settings.delimit = 2;
  const struct Case {
    const char* name;
    rlim_t limit;
    int warning;  // 0 none, 1 "Unable to save the file.", 2 the disk-space message, each with why
  } cases[] = {
      {"no limit", RLIM_INFINITY, 0},
      {"limit above the old file, below the new one", 200, 2},
      {"limit of 0: no copy can be kept", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder holds the one settings file with the previous contents and takes no new file.
    test::LockedFolder folder(dir_.file("locked"), "duzizavi.dat", previous);
    // The body runs as another user and reports back a code. 9 means anything unexpected, and the
    // other codes match the case's warning number.
    const int result = test::run_as_other_user(dir_.file("runtime"), [&] {
      // Only the soft file-size limit is lowered, and only when the case sets a limit.
      if (c.limit != RLIM_INFINITY) {
        struct rlimit lim;
        ::getrlimit(RLIMIT_FSIZE, &lim);
        lim.rlim_cur = c.limit;
        ::setrlimit(RLIMIT_FSIZE, &lim);
      }
      const int r = duzizavi_save(folder.file().c_str());
      if (messages_.warnings.empty()) return r == 0 ? 0 : 9;
      if (messages_.warnings.size() != 1) return 9;
      const std::string& w = messages_.warnings[0];
      const std::string file = "\n" + folder.file() + ": ";
      // A save that cannot even keep the copy is refused with -1. A save that hits the size limit
      // returns 0 but warns of disk space with "File too large".
      if (w == "Unable to save the file." + file + "the folder takes no new file and no copy of the old file could "
                                                   "be kept")
        return r == -1 ? 1 : 9;
      return w == "Unable to save system data as lack of disk space." + file + "File too large" && r == 0 ? 2 : 9;
    });
    EXPECT_EQ(result, c.warning);
    // On success the new contents are in place. Otherwise the previous bytes are back whole, and
    // in every case the folder still holds only the one file.
    if (c.warning == 0) {
      EXPECT_NE(test::read_bytes(folder.file()).find("[DELIMIT]\r\n2\r\n"), std::string::npos);
    } else {
      EXPECT_EQ(test::read_bytes(folder.file()), previous);
    }
    EXPECT_EQ(folder.listing(), std::vector<std::string>{"duzizavi.dat"});
  }
}

// Stand-ins for the file that a save writes into: the full device, where a
// write fails when it reaches the disk (at the close for a buffered stream,
// at once for an unbuffered one).
std::FILE* open_full_device_buffered(int fd) {
  ::close(fd);
  // Closes the descriptor the save opened and hands back a stream on /dev/full in its place.
  return std::fopen("/dev/full", "wb");
}
std::FILE* open_full_device_unbuffered(int fd) {
  std::FILE* f = open_full_device_buffered(fd);
  // Unbuffered, each write fails at once; buffered, the failure shows only when the stream is
  // flushed at close.
  if (f != nullptr) std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

TEST_F(SettingsFileTest, FailedWriteKeepsThePreviousFile) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  set_default_settings();
  const std::string previous = "[DELIMIT]\r\n1\r\n";
  for (auto opener : {open_full_device_buffered, open_full_device_unbuffered}) {
    messages_.warnings.clear();
    test::write_bytes(default_file(), previous);
    const platform::save_stream_opener saved = platform::set_save_stream_opener(opener);
    const int result = duzizavi_save(nullptr);
    platform::set_save_stream_opener(saved);
    // The save returns 0 but warns of disk space, keeps the previous file and leaves no temporary
    // file, whichever buffering the stream has.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(messages_.warnings, std::vector<std::string>{"Unable to save system data as lack of disk space.\n" +
                                                           default_file() + ": No space left on device"});
    EXPECT_EQ(test::read_bytes(default_file()), previous);
    EXPECT_EQ(folder_listing(), std::vector<std::string>{"duzizavi.dat"});
  }
  // A failed save of a file that did not exist yet leaves nothing behind.
  std::filesystem::remove(default_file());
  const platform::save_stream_opener saved = platform::set_save_stream_opener(open_full_device_buffered);
  // With no earlier file, the failed save leaves the folder empty.
  EXPECT_EQ(duzizavi_save(nullptr), 0);
  platform::set_save_stream_opener(saved);
  EXPECT_TRUE(folder_listing().empty());
}

}  // namespace
