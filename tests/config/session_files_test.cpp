// Path joining, the keyword history file, the log and loading a settings
// file with its definitions.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/fixed_text.h"
#include "config/keyword_file.h"
#include "config/lang_def.h"
#include "config/lang_def_file.h"
#include "config/log_file.h"
#include "config/path_join.h"
#include "config/sysext_load.h"
#include "platform/file_io.h"
#include "platform/file_save.h"
#include "lang_def_fixture.h"

namespace {

// Extends LangDefTest: it clears both roots, which path_join reads and these tests set, and it
// reads the log file kept in the fixture folder.
class SessionFilesTest : public test::LangDefTest {
 protected:
  void TearDown() override {
    g_after_root[0] = g_before_root[0] = '\0';
    LangDefTest::TearDown();
  }
  std::string log_text() const { return test::read_bytes(dir_.file("mirtolumo.log")); }
};

TEST_F(SessionFilesTest, PathJoinUsesTheRootOfTheSide) {
  char out[kPathSize];
  // With no root set, the path is returned as given, and the call returns 0.
  EXPECT_EQ(path_join(1, "a/b.c", out, 0), 0);
  EXPECT_STREQ(out, "a/b.c");  // no root
  copy_cut(g_before_root, "/src");
  copy_cut(g_after_root, "/new");
  path_join(1, "a/b.c", out, 0);
  EXPECT_STREQ(out, "/src/a/b.c");
  path_join(7, "x", out, 0);
  EXPECT_STREQ(out, "/src/x");  // any side but 0 is the before-change side
  path_join(0, "x", out, 0);
  EXPECT_STREQ(out, "/new/x");
  // A last argument of 1 copies the path as it stands, without a root.
  path_join(1, "/abs/x", out, 1);
  EXPECT_STREQ(out, "/abs/x");
  // A joined path that does not fit is refused rather than cut.
  std::string name(kPathSize - 5, 'n');
  // Worked number: "/new" plus "/" plus a name of kPathSize - 5 bytes is kPathSize bytes, which
  // leaves no room for the NUL. So the call returns -1 and empties out. With flag 1 the root is
  // not added, and the name fits.
  EXPECT_EQ(path_join(0, name.c_str(), out, 0), -1);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(path_join(0, name.c_str(), out, 1), 0);
}

TEST_F(SessionFilesTest, KeywordFileLoadSkipsEmptyLinesAndSaveWritesEachItem) {
  keyword_list combo{"typed", {"old"}};
  // With no history file the load returns -1 and leaves the list exactly as it was.
  EXPECT_EQ(keyfile_load(combo), -1);  // no file yet: untouched
  EXPECT_EQ(combo.items, std::vector<std::string>{"old"});

  // The loaded file has an empty line, a 1030-byte line and a last line without CR LF. The empty
  // line is skipped, the long line keeps its first 1022 bytes, and the unterminated "gamma" still
  // becomes an item. The typed text is cleared.
  test::write_bytes(dir_.file("mirto_key.dat"), "alpha\r\n\r\nbeta\r\n" + std::string(1030, 'x') + "\r\ngamma");
  ASSERT_EQ(keyfile_load(combo), 0);
  EXPECT_EQ(combo.text, "");
  ASSERT_EQ(combo.items.size(), 4u);
  EXPECT_EQ(combo.items[0], "alpha");
  EXPECT_EQ(combo.items[1], "beta");
  EXPECT_EQ(combo.items[2], std::string(1022, 'x'));
  EXPECT_EQ(combo.items[3], "gamma");

  combo.items = {"one", "two"};
  ASSERT_EQ(keyfile_save(combo), 0);
  // Each item is written followed by CR LF, including the last one.
  EXPECT_EQ(test::read_bytes(dir_.file("mirto_key.dat")), "one\r\ntwo\r\n");
  // In ml mode the save still returns 0 but writes nothing, so the file keeps its previous items.
  g_ml_mode = 1;
  combo.items = {"three"};
  EXPECT_EQ(keyfile_save(combo), 0);
  EXPECT_EQ(test::read_bytes(dir_.file("mirto_key.dat")), "one\r\ntwo\r\n");
  g_ml_mode = 0;
  EXPECT_TRUE(messages_.warnings.empty());
}

// A history that cannot be saved is told: the message, then the file and
// the system's reason; the history that was there stays.
TEST_F(SessionFilesTest, KeywordFileThatCannotBeSavedIsTold) {
  const std::string file = dir_.file("mirto_key.dat");
  test::write_bytes(file, "one\r\n");
  keyword_list combo{"", {"two"}};
  // A full disk.
  const platform::save_stream_opener saved = platform::set_save_stream_opener(
      [](int fd) { return ::close(fd), std::fopen("/dev/full", "wb"); });
  // The opener hook makes the save write into /dev/full. The save returns 0 with a warning and the
  // previous file survives. The hook is put back at once so the next save writes normally.
  EXPECT_EQ(keyfile_save(combo), 0);
  platform::set_save_stream_opener(saved);
  EXPECT_EQ(test::read_bytes(file), "one\r\n");
  // A folder that is not there.
  const std::string missing = dir_.file("no/such/folder");
  // A program folder that does not exist makes the history path unreachable. This save returns -1,
  // unlike the full-disk case.
  copy_cut(g_program_folder, missing.c_str());
  EXPECT_EQ(keyfile_save(combo), -1);
  // The warnings come in the order of the failures, and each one ends with the path and the
  // system's reason.
  EXPECT_EQ(messages_.warnings, (std::vector<std::string>{
                                    "Unable to save the file.\n" + file + ": No space left on device",
                                    "Unable to save the file.\n" + missing + "/mirto_key.dat: No such file or directory",
                                }));
}

TEST_F(SessionFilesTest, KeywordRememberAddsANewTextOnce) {
  keyword_list combo;
  // An empty text adds nothing.
  keyword_remember(combo);
  EXPECT_TRUE(combo.items.empty());
  combo.text = "abc";
  keyword_remember(combo);
  // Repeating a text adds it only once, but a text that differs only in case is added again.
  keyword_remember(combo);
  combo.text = "Abc";
  keyword_remember(combo);
  EXPECT_EQ(combo.items, (std::vector<std::string>{"abc", "Abc"}));
}

TEST_F(SessionFilesTest, LogLinesCarryTheTimeAndTheGivenParts) {
  g_sys_settings.logmode = 0;
  // logmode 0 returns success without creating the log.
  EXPECT_EQ(log_write("x", "y", "z"), 0);
  EXPECT_FALSE(platform::file_exists(dir_.file("mirtolumo.log").c_str()));

  g_sys_settings.logmode = 2;
  EXPECT_EQ(log_write("step count STOP", "stepcnt_run", "/a/b.c"), 0);
  EXPECT_EQ(log_write("only a message", nullptr, nullptr), 0);
  EXPECT_EQ(log_write(nullptr, "label", nullptr), 0);
  // Each line: the time stamp, then the parts given.
  std::string text = log_text();
  std::vector<std::string> rest;
  // Each line is a 19-byte time stamp followed by the given parts, each preceded by a comma. A
  // null part leaves no field, so the null middle part of the second call and both null outer
  // parts of the third call simply vanish.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    std::string line = text.substr(start, end - start);
    std::string shape = line.substr(0, 19);
    for (char& c : shape)
      if (c >= '0' && c <= '9') c = 'D';
    EXPECT_EQ(shape, "DDDD/DD/DD DD:DD:DD") << line;
    rest.push_back(line.substr(19));
    start = end + 2;
  }
  EXPECT_EQ(rest, (std::vector<std::string>{",step count STOP,stepcnt_run,/a/b.c", ",only a message", ",label"}));

  copy_cut(g_program_folder, dir_.file("no/such/folder").c_str());
  // A log that cannot be opened makes the write return -1.
  EXPECT_EQ(log_write("x", nullptr, nullptr), -1);
}

TEST_F(SessionFilesTest, ASettingsFileThatFailsLoadsNoDefinition) {
  // logmode 1 is enough for a failed load to be logged.
  g_sys_settings.logmode = 1;
  test::write_bytes(dir_.file("c.edt"), "[EXTNAME]\r\nc\r\n");
  g_sys_settings.extfile_count = 1;
  copy_cut(g_sys_settings.edt_registry[0].path, "c.edt");

  // A file that does not open leaves the block, and so the log, as it was.
  // The box and the log name the file.
  const std::string missing = dir_.file("missing.dat");
  EXPECT_EQ(load_sysext(missing.c_str(), 0), -1);
  EXPECT_EQ(messages_.warnings, std::vector<std::string>{"System file is invalid.\n" + missing});
  EXPECT_NE(log_text().find(",System file is invalid.,load_sysext," + missing + "\r\n"), std::string::npos);
  // c.edt is registered but not loaded, so slot 0 stays nameless.
  EXPECT_STREQ(g_lang_defs[0].name, "");

  // Quiet: the log line without the box.
  messages_.warnings.clear();
  // A second argument of 1 keeps the message box quiet but still writes the log line.
  EXPECT_EQ(load_sysext(dir_.file("missing.dat").c_str(), 1), -1);
  EXPECT_TRUE(messages_.warnings.empty());
  // The search starts at offset 30, past the first line's message, which begins at offset 20 after
  // the 19-byte stamp and its comma. So only a newly written line can match.
  EXPECT_NE(log_text().find("System file is invalid.", 30), std::string::npos);

  // A file without a known key.
  test::write_bytes(default_file(), "[NOSUCHKEY]\r\n1\r\n");
  // A null path loads the default file.
  EXPECT_EQ(load_sysext(nullptr, 0), -1);
  EXPECT_EQ(messages_.warnings, std::vector<std::string>{"System file is invalid.\n" + default_file()});
  EXPECT_STREQ(g_lang_defs[0].name, "");
}

TEST_F(SessionFilesTest, LoadSysextLoadsTheRegisteredDefinitionsAndReportsFailures) {
  test::write_bytes(dir_.file("c.edt"), "[EXTNAME]\r\nc\r\n");
  test::write_bytes(dir_.file("h.edt"), "[EXTNAME]\r\nh\r\n");
  // Three definitions are registered, and the middle one is missing.
  test::write_bytes(default_file(), "[LOGMODE]\r\n1\r\n[EXTFILE]\r\n3\r\nc.edt\r\nmissing.edt\r\nh.edt\r\n");

  // -2 reports a partial load: the definitions that opened are loaded, and the one that did not is
  // named.
  EXPECT_EQ(load_sysext(nullptr, 0), -2);
  // The file that failed is named, in the box and in the log.
  const std::string failure = dir_.file("missing.edt") + ": cannot be opened";
  EXPECT_EQ(messages_.warnings,
            std::vector<std::string>{"A part of extension information file is invalid.\n" + failure});
  EXPECT_EQ(g_definition_failures, failure);
  EXPECT_NE(log_text().find(",A part of extension information file is invalid.,load_sysext," + failure + "\r\n"),
            std::string::npos)
      << log_text();
  // The failed entry leaves the registry, so the count drops to 2 and h.edt moves up to slot 1.
  EXPECT_EQ(g_sys_settings.extfile_count, 2);
  EXPECT_STREQ(g_lang_defs[0].name, "c");
  EXPECT_STREQ(g_lang_defs[1].name, "h");
  EXPECT_STREQ(g_sys_settings.edt_registry[1].path, "h.edt");

  messages_.warnings.clear();
  test::write_bytes(default_file(), "[EXTFILE]\r\n2\r\nc.edt\r\nh.edt\r\n");
  // When every listed definition loads, the result is 0 and no warning is shown.
  EXPECT_EQ(load_sysext(nullptr, 0), 0);
  EXPECT_TRUE(messages_.warnings.empty());
}

}  // namespace
