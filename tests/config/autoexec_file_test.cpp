#include "config/autoexec_file.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "config/keyword_state.h"
#include "config/path_join.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "settings_fixture.h"

namespace {

using AutoexecFile = test::SettingsFixture;

struct Entry {
  std::string text;
  int kind;
};

std::vector<Entry> read_all() {
  std::vector<Entry> entries;
  char out[kAutoexecEntrySize];
  int kind = -1;
  while (autoexec_next(out, &kind) == 0) entries.push_back({out, kind});
  return entries;
}

TEST_F(AutoexecFile, TwoPassesCountThenDeliverEntries) {
  test::write_bytes(dir_.file("run.lmc"), "[AFTPATH]\r\n/src/a.c\r\n/src/b.c\r\n[EXEMODE]\r\n2\r\n");
  int after = -1, before = -1;
  ASSERT_EQ(autoexec_open("run.lmc", &after, &before), 0);  // found in the program folder
  EXPECT_EQ(after, 2);
  EXPECT_EQ(before, 0);
  EXPECT_EQ(g_autoexec.exemode, 2);  // the first pass already ran the handlers
  std::vector<Entry> e = read_all();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].text, "/src/a.c");
  EXPECT_EQ(e[0].kind, 1);
  EXPECT_EQ(e[1].text, "/src/b.c");
  EXPECT_EQ(e[1].kind, 1);
  EXPECT_EQ(e[2].text, "");
  EXPECT_EQ(e[2].kind, 5);
  char out[kAutoexecEntrySize];
  int kind;
  EXPECT_EQ(autoexec_next(out, &kind), -1);  // closed at its end
}

TEST_F(AutoexecFile, KeyLineAsValueAndLongPaths) {
  std::string long_path(600, 'p');
  test::write_bytes(dir_.file("run.lmc"), "junk\n[AFTPATH]\n[BFRPATH]\n\n[BFRPATH]\n" + long_path +
                                              "\n" + long_path + "\n[RSLMODE]\n11\n");
  int after = 0, before = 0;
  ASSERT_EQ(autoexec_open(dir_.file("run.lmc").c_str(), &after, &before), 0);
  EXPECT_EQ(after, 2);   // "[BFRPATH]" taken as the first after-change path, then an empty line
  EXPECT_EQ(before, 2);
  std::vector<Entry> e = read_all();
  ASSERT_EQ(e.size(), 6u);
  EXPECT_EQ(e[0].kind, 0);  // a line before the first key
  EXPECT_EQ(e[1].text, "[BFRPATH]");
  EXPECT_EQ(e[1].kind, 1);
  EXPECT_EQ(e[2].text, "");
  EXPECT_EQ(e[2].kind, 1);
  // Path lines of 600 bytes, first or further, are delivered whole, for the
  // run to name them.
  EXPECT_EQ(e[3].text, long_path);
  EXPECT_EQ(e[3].kind, 2);
  EXPECT_EQ(e[4].text, long_path);
  EXPECT_EQ(e[5].kind, 4);
  EXPECT_EQ(g_autoexec.rslmode, -1);  // out of range: the load default
  EXPECT_TRUE(autoexec_value_problems().empty());
}

// A key that names one path needs a value that its field holds; an empty or
// longer one is named with the key, once, in file order. Empty path lines of
// the lists name nothing.
TEST_F(AutoexecFile, EmptyOrTooLongPathValuesAreNamed) {
  test::write_bytes(dir_.file("run.lmc"), "[SYSPATH]\n" + std::string(522, 's') + "\n[AFTPATH]\n\n[RSLPATH]\n\n" +
                                              "[SCHPATH]\n/k.txt\n[PAVLPATH]\n" + std::string(1500, 'p') +
                                              "\n[RSLPATH]\n" + std::string(504, 'r') + "\n[SCHPATH]\n");
  int after = 0, before = 0;
  ASSERT_EQ(autoexec_open(dir_.file("run.lmc").c_str(), &after, &before), 0);
  read_all();
  EXPECT_EQ(autoexec_value_problems(),
            (std::vector<std::string>{"[SYSPATH] is longer than 521 bytes", "[RSLPATH] is empty",
                                      "[PAVLPATH] is longer than 521 bytes", "[RSLPATH] is longer than 503 bytes",
                                      "[SCHPATH] is empty"}));
  EXPECT_STREQ(g_autoexec.syspath, "");
  EXPECT_STREQ(g_autoexec.schpath, "");
  test::write_bytes(dir_.file("run.lmc"), "[RSLPATH]\n" + std::string(503, 'r') + "\n");
  ASSERT_EQ(autoexec_open(dir_.file("run.lmc").c_str(), &after, &before), 0);
  read_all();
  EXPECT_TRUE(autoexec_value_problems().empty());
  EXPECT_EQ(std::strlen(g_autoexec.rslpath), 503u);
}

// A file saved by a Linux editor in UTF-8 (with or without a byte-order
// mark) reads as the same file in Shift_JIS does: paths and names arrive in
// the program's code page. Bytes that are no valid UTF-8 are Shift_JIS.
TEST_F(AutoexecFile, UTF8AndShiftJISFilesReadAlike) {
  const std::string utf8 = "[AFTPATH]\r\n/home/me/\u30bd\u30fc\u30b9\r\n/src\r\n[RSLNAME]\r\n\u304b\u306a_\r\n[EXEMODE]\r\n2";
  const std::string sjis = platform::utf8_to_cp932(utf8);
  const std::string folder = platform::utf8_to_cp932("/home/me/\u30bd\u30fc\u30b9");
  ASSERT_NE(sjis, utf8);
  for (const std::string& text : {utf8, "\xEF\xBB\xBF" + utf8, sjis}) {
    test::write_bytes(dir_.file("run.lmc"), text);
    int after = 0, before = 0;
    ASSERT_EQ(autoexec_open(dir_.file("run.lmc").c_str(), &after, &before), 0);
    EXPECT_EQ(after, 2);
    std::vector<Entry> e = read_all();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].text, folder);
    EXPECT_EQ(e[1].text, "/src");
    EXPECT_EQ(std::string(g_autoexec.rslname), platform::utf8_to_cp932("\u304b\u306a_"));
    EXPECT_EQ(g_autoexec.exemode, 2);
  }
}

// Half-width katakana pairs in Shift_JIS are valid UTF-8 too: a file that
// reads validly both ways takes the reading under which the paths it names
// exist; when that does not decide, UTF-8, unless the UTF-8 reading holds
// characters that CP932 lacks (as the pair "\uFF83\uFF7D", bytes C3 BD, does:
// U+00FD). The pair "\uFF90\uFF71" (bytes D0 B1) is U+0431 in UTF-8, which
// CP932 holds.
TEST_F(AutoexecFile, AFileValidInBothEncodingsTakesTheReadingWhosePathsExist) {
  const std::string te_su = "\xC3\xBD";  // CP932 of U+FF83 U+FF7D
  const std::string mi_a = "\xD0\xB1";   // CP932 of U+FF90 U+FF71
  const std::string be = platform::utf8_to_cp932("\u0431");
  ASSERT_EQ(platform::cp932_to_utf8(te_su), "\uFF83\uFF7D");
  ASSERT_EQ(platform::cp932_to_utf8(mi_a), "\uFF90\uFF71");
  const std::string root = dir_.file("r");
  const struct {
    const char* name;
    std::string folder;                   // created when not empty (OS name, UTF-8)
    std::string name_bytes;               // the bytes after root + "/" in the file
    std::string expected_path, expected_rslname;  // CP932, after root + "/"
  } cases[] = {
      {"Shift_JIS, its folder exists", "\uFF83\uFF7D", te_su, te_su, te_su + "_"},
      {"Shift_JIS, no folder, UTF-8 loses characters", "", te_su, te_su, te_su + "_"},
      {"Shift_JIS, its folder exists, UTF-8 lossless", "\uFF90\uFF71", mi_a, mi_a, mi_a + "_"},
      {"UTF-8, its folder exists", "\u0431", mi_a, be, be + "_"},
      {"neither folder exists: UTF-8", "", mi_a, be, be + "_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    if (!c.folder.empty()) std::filesystem::create_directories(root + "/" + c.folder);
    test::write_bytes(dir_.file("run.lmc"), "[AFTPATH]\r\n" + root + "/" + c.name_bytes + "\r\n[RSLNAME]\r\n" +
                                                c.name_bytes + "_\r\n[EXEMODE]\r\n2\r\n");
    int after = 0, before = 0;
    ASSERT_EQ(autoexec_open(dir_.file("run.lmc").c_str(), &after, &before), 0);
    std::vector<Entry> e = read_all();
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e[0].text, root + "/" + c.expected_path);
    EXPECT_EQ(std::string(g_autoexec.rslname), c.expected_rslname);
  }

  // A file that the program wrote reads back to the values it was written
  // with: folders that exist, and a report name alone.
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root + "/\uFF83\uFF7D");
  std::filesystem::create_directories(root + "/\uFF90\uFF71");
  test::RecordingProgress progress;
  for (const std::vector<std::string>& folders :
       {std::vector<std::string>{root + "/" + te_su, root + "/" + mi_a}, std::vector<std::string>{root}}) {
    autoexec_reset();
    copy_cut(g_autoexec.rslname, (te_su + "_").c_str());
    copy_cut(g_autoexec.rslpath, (root + "/" + (folders.size() > 1 ? mi_a : "")).c_str());
    g_autoexec.exemode = 2;
    const std::string file = dir_.file("written.lmc");
    ASSERT_EQ(autoexec_save2(file.c_str(), folders, {}, progress), 0);
    const std::string rslpath = g_autoexec.rslpath;
    int after = 0, before = 0;
    ASSERT_EQ(autoexec_open(file.c_str(), &after, &before), 0);
    std::vector<std::string> read_back;
    for (const Entry& entry : read_all())
      if (entry.kind == kAutoAftpath) read_back.push_back(entry.text);
    EXPECT_EQ(read_back, folders);
    EXPECT_EQ(std::string(g_autoexec.rslname), te_su + "_");
    EXPECT_EQ(std::string(g_autoexec.rslpath), rslpath);
  }
}

TEST_F(AutoexecFile, MissingFileResetsTheRecord) {
  g_autoexec.exemode = 3;
  int a = 5, b = 5;
  EXPECT_EQ(autoexec_open("none.lmc", &a, &b), -1);
  EXPECT_EQ(g_autoexec.exemode, 0);
  EXPECT_STREQ(g_autoexec.rslname, "lumo_rslt");
}

// A device that never ends or a FIFO that would block is "cannot be opened"
// at once, like a missing file.
TEST_F(AutoexecFile, DeviceOrFifoCannotBeOpened) {
  const std::string fifo = dir_.file("run.lmc");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), fifo}) {
    g_autoexec.exemode = 3;
    int a = 5, b = 5;
    EXPECT_EQ(autoexec_open(path.c_str(), &a, &b), -1) << path;
    EXPECT_EQ(g_autoexec.exemode, 0) << path;
  }
}

TEST_F(AutoexecFile, SaveReadsBackToTheSameRecord) {
  autoexec_reset();
  g_autoexec.msgmode = 1;
  copy_cut(g_autoexec.syspath, "/cfg/s.dat");
  g_autoexec.exemode = 1;
  g_autoexec.rslmode = 4;
  g_autoexec.rslslct = 2;
  copy_cut(g_autoexec.rslname, "daily");
  copy_cut(g_autoexec.rslpath, "/out");
  g_autoexec.schmode = 3;
  copy_cut(g_autoexec.schpath, "keys.txt");
  g_autoexec.schslct = 1;
  copy_cut(g_autoexec.pavlpath, "/pavl");
  g_autoexec.pavlauto = 0;
  g_autoexec.pavlslct = 6;
  const autoexec_rec saved = g_autoexec;
  test::RecordingProgress progress;
  std::string file = dir_.file("out.lmc");
  ASSERT_EQ(autoexec_save2(file.c_str(), {"/a1", "/a2"}, {"/b1"}, progress), 0);
  EXPECT_EQ(progress.range_max, 3);
  EXPECT_EQ(progress.pumps, 3);
  EXPECT_EQ(test::read_bytes(file),
            "[MSGMODE]\r\n1\r\n[SYSPATH]\r\n/cfg/s.dat\r\n[AFTPATH]\r\n/a1\r\n/a2\r\n[BFRPATH]\r\n/b1\r\n"
            "[EXEMODE]\r\n1\r\n[RSLMODE]\r\n4\r\n[RSLSLCT]\r\n2\r\n[RSLNAME]\r\ndaily\r\n"
            "[RSLPATH]\r\n/out\r\n[SCHMODE]\r\n3\r\n[SCHPATH]\r\nkeys.txt\r\n[SCHSLCT]\r\n1\r\n"
            "[PAVLAUTO]\r\n0\r\n[PAVLSLCT]\r\n6\r\n[PAVLPATH]\r\n/pavl\r\n");
  int a = 0, b = 0;
  ASSERT_EQ(autoexec_open(file.c_str(), &a, &b), 0);
  std::vector<Entry> e = read_all();
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
  g_autoexec.kind = saved.kind;
  // The path buffer is shared by both lists and holds the last one read.
  EXPECT_STREQ(g_autoexec.path, "/b1");
  std::memcpy(g_autoexec.path, saved.path, sizeof saved.path);
  EXPECT_EQ(std::memcmp(&g_autoexec, &saved, sizeof saved), 0);
}

TEST_F(AutoexecFile, SaveLeavesOutDefaultsAndEmptyLists) {
  autoexec_reset();
  test::RecordingProgress progress;
  std::string file = dir_.file("out.lmc");
  EXPECT_EQ(autoexec_save2(file.c_str(), {}, {}, progress), 0);
  EXPECT_EQ(platform::file_exists(file.c_str()), 0);
  ASSERT_EQ(autoexec_save2(file.c_str(), {"/a"}, {}, progress), 0);
  EXPECT_EQ(test::read_bytes(file), "[AFTPATH]\r\n/a\r\n[RSLMODE]\r\n0\r\n[RSLSLCT]\r\n0\r\n");
  // A file that cannot be created is named, with why.
  EXPECT_EQ(autoexec_save2(dir_.file("no/such/x.lmc").c_str(), {"/a"}, {}, progress), -1);
  EXPECT_EQ(messages_.warnings, std::vector<std::string>{"Unable to save the file.\n" + dir_.file("no/such/x.lmc") +
                                                         ": No such file or directory"});
}

TEST_F(AutoexecFile, SaveJoinsListRowsToTheirRoots) {
  autoexec_reset();
  copy_cut(g_after_root, "/new");
  g_before_root[0] = '\0';
  test::RecordingProgress progress;
  std::string file = dir_.file("out.lmc");
  ASSERT_EQ(autoexec_save(file.c_str(), {"a.c", "sub/b.c"}, {"/old/a.c"}, progress), 0);
  g_after_root[0] = '\0';
  EXPECT_EQ(test::read_bytes(file),
            "[AFTPATH]\r\n/new/a.c\r\n/new/sub/b.c\r\n[BFRPATH]\r\n/old/a.c\r\n"
            "[RSLMODE]\r\n0\r\n[RSLSLCT]\r\n0\r\n");
}

// A failed write, or a row that does not fit a path once joined to its root,
// says so and keeps the file that was there.
TEST_F(AutoexecFile, FailedSaveKeepsTheOldFileWithAMessage) {
  autoexec_reset();
  test::RecordingProgress progress;
  std::string file = dir_.file("out.lmc");
  test::write_bytes(file, "[AFTPATH]\r\n/kept\r\n");
  {
    test::FileSizeLimit limit(100);
    EXPECT_EQ(autoexec_save2(file.c_str(), {std::string(200, 'a')}, {}, progress), -1);
  }
  copy_cut(g_after_root, ("/" + std::string(kPathSize - 10, 'r')).c_str());
  EXPECT_EQ(autoexec_save(file.c_str(), {"short.c", "long_name.c"}, {}, progress), -1);
  g_after_root[0] = '\0';
  // Each names the file and why on its next line.
  EXPECT_EQ(messages_.warnings, (std::vector<std::string>{"Unable to save the file.\n" + file + ": File too large",
                                                          "Unable to save the file.\n" + file + ": File name too long"}));
  EXPECT_EQ(test::read_bytes(file), "[AFTPATH]\r\n/kept\r\n");
}

TEST_F(AutoexecFile, ResultFileNames) {
  autoexec_reset();
  copy_cut(g_autoexec.rslpath, "/out");
  g_autoexec.rslmode = 1;
  char a[kPathSize];
  ASSERT_EQ(make_result_file_name(a), 1);
  std::string sa(a);
  ASSERT_EQ(sa.size(), std::strlen("/out/lumo_rslt") + 15 + 5);
  EXPECT_EQ(sa.rfind("/out/lumo_rslt", 0), 0u);
  EXPECT_EQ(sa.substr(sa.size() - 5), ".html");
  EXPECT_EQ(sa.substr(14, 15), std::string(g_auto_stamp));

  g_autoexec.rslmode = 11;
  EXPECT_EQ(make_result_file_name(a), -1);
  EXPECT_STREQ(a, "");
  EXPECT_EQ(next_result_file_name(a), -1);
}

// A name is taken by the current second's stamp; one that something holds
// (a report of this run, or of another run in the same second: here the
// name of this second), or whose stamp names an existing folder of the
// tool's pages (here the next second's), passes to a later second's stamp,
// of the time it is made. Nothing is created under the name.
TEST_F(AutoexecFile, ResultNamesInUseArePassedOver) {
  autoexec_reset();
  const std::string folder = std::filesystem::path(dir_.file("x")).parent_path().string();
  copy_cut(g_autoexec.rslpath, folder.c_str());
  copy_cut(g_autoexec.pavlpath, (folder + "/pv").c_str());
  g_autoexec.pavlauto = 2;
  g_autoexec.rslmode = 0;
  const std::time_t now = std::time(nullptr);
  std::vector<std::string> taken;
  taken.push_back(folder + "/lumo_rslt" + test::report_stamp(now) + ".csv");
  test::write_bytes(taken.back(), "a report");
  std::filesystem::create_directories(folder + "/pv/" + test::report_stamp(now + 1));
  char name[kPathSize];
  ASSERT_EQ(make_result_file_name(name), 0);
  // time() may lag the clock by a tick: the precise clock is read.
  const std::time_t after = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  EXPECT_EQ(std::find(taken.begin(), taken.end(), name), taken.end()) << name;
  EXPECT_FALSE(std::filesystem::exists(name));
  const std::string stamp = std::string(name).substr(folder.size() + 10, 15);
  EXPECT_EQ(stamp, g_auto_stamp);
  // A real time, of the second it was made in.
  EXPECT_GE(stamp, test::report_stamp(now + 2));
  EXPECT_LE(stamp, test::report_stamp(after));
  for (const std::string& t : taken) EXPECT_EQ(test::read_bytes(t), "a report");

  // A name taken before its report was placed: the next one is of a later
  // second.
  char next[kPathSize];
  ASSERT_EQ(next_result_file_name(next), 0);
  EXPECT_GT(std::string(next), std::string(name));
  EXPECT_FALSE(std::filesystem::exists(next));
}

// n times the Shift_JIS form of U+65E5.
std::string repeat_sjis(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "\x93\xfa";
  return out;
}

// An [RSLNAME] that would put the report anywhere but in the result folder,
// or that cannot be held, is refused with a reason that names it.
TEST_F(AutoexecFile, ReportNamesThatLeaveTheFolderAreRefused) {
  const std::string longest(255, 'n');
  const struct {
    std::string name;    // as written in the file (CR LF line ends)
    std::string stored;  // RSLNAME after reading
    std::string refusal;
  } cases[] = {
      {"run_", "run_", ""},
      {"..x_", "..x_", ""},
      // The stamp follows: "..<stamp>.csv" is a file of the result folder.
      {"..", "..", ""},
      // With the stamp, the dot and "csv", 255 bytes of file name.
      {std::string(236, 'n'), std::string(236, 'n'), ""},
      {std::string(237, 'n'), std::string(237, 'n'),
       "[RSLNAME] makes a report name of 256 bytes, more than 255: " + std::string(237, 'n')},
      // Two bytes in Shift_JIS, three in the name the system gets.
      {std::string(118, 'n') + repeat_sjis(59), std::string(118, 'n') + repeat_sjis(59),
       "[RSLNAME] makes a report name of 314 bytes, more than 255: " + std::string(118, 'n') + repeat_sjis(59)},
      {longest, longest, "[RSLNAME] makes a report name of 274 bytes, more than 255: " + longest},
      {"../x_", "", "[RSLNAME] would put the report outside the result folder: ../x_"},
      {"sub/x_", "", "[RSLNAME] would put the report outside the result folder: sub/x_"},
      {"x\r_", "", "[RSLNAME] holds a line end: x\\r_"},
      {std::string("x\0y_", 4), "", "[RSLNAME] holds a NUL byte: x"},
      {longest + "n", "", "[RSLNAME] is longer than 255 bytes: " + longest + "n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::write_bytes(dir_.file("run.lmc"), "[RSLNAME]\r\n" + c.name + "\r\n[EXEMODE]\r\n2\r\n");
    int after = 0, before = 0;
    ASSERT_EQ(autoexec_open(dir_.file("run.lmc").c_str(), &after, &before), 0);
    autoexec_close();
    EXPECT_EQ(std::string(g_autoexec.rslname), c.stored);
    EXPECT_EQ(std::string(autoexec_rslname_refusal()), c.refusal);
    EXPECT_EQ(g_autoexec.exemode, 2);
  }
  autoexec_reset();
  EXPECT_STREQ(autoexec_rslname_refusal(), "");
}

TEST_F(AutoexecFile, LongResultNamesAreCutOrRefused) {
  autoexec_reset();
  g_autoexec.rslmode = 1;
  copy_cut(g_autoexec.rslpath, std::string(400, 'd').c_str());
  copy_cut(g_autoexec.rslname, std::string(255, 'n').c_str());
  char out[kPathSize];
  ASSERT_EQ(make_result_file_name(out), 1);
  EXPECT_EQ(std::strlen(g_autoexec.rslname), 99u);
  EXPECT_EQ(std::strlen(out), 520u);
  copy_cut(g_autoexec.rslpath, std::string(503, 'd').c_str());
  EXPECT_EQ(make_result_file_name(out), -1);
}

TEST(OutputTypes, ByWindowAndIndex) {
  EXPECT_STREQ(output_type_ext(1, 3), "csv");
  EXPECT_STREQ(output_type_ext(1, 4), "html");
  EXPECT_STREQ(output_type_ext(0, 3), "tag");
  EXPECT_STREQ(output_type_ext(0, 10), "csv");
  EXPECT_STREQ(output_type_ext(0, 9), "txt");
  EXPECT_STREQ(output_type_ext(2, 1), "csv");
}

TEST_F(AutoexecFile, KeywordFileSetsTheKeywordLineByLine) {
  autoexec_reset();
  copy_cut(g_autoexec.schpath, "keys.txt");
  test::write_bytes(dir_.file("keys.txt"), "alpha\r\n\r\nbeta");
  ASSERT_EQ(keyword_file_open(), 0);
  ASSERT_EQ(keyword_file_next(), 0);
  EXPECT_STREQ(g_keyword, "alpha");
  EXPECT_EQ(g_keyword_slot_count, 1);
  ASSERT_EQ(keyword_file_next(), 0);
  EXPECT_STREQ(g_keyword, "");
  EXPECT_EQ(g_keyword_slot_count, 0);
  ASSERT_EQ(keyword_file_next(), 0);
  EXPECT_STREQ(g_keyword, "beta");
  EXPECT_EQ(keyword_file_next(), 1);
  EXPECT_EQ(keyword_file_next(), -1);
}

TEST_F(AutoexecFile, StaticAnalysisNeedsTheToolAndAFolder) {
  autoexec_reset();
  g_autoexec.pavlauto = 2;
  EXPECT_EQ(pavlen_auto_enabled(), 0);  // no folder
  EXPECT_EQ(g_autoexec.pavlauto, 0);
  g_autoexec.pavlauto = 2;
  copy_cut(g_autoexec.pavlpath, "/pavl");
  EXPECT_EQ(pavlen_auto_enabled(), 0);  // no tool
  g_autoexec.pavlauto = 2;
  test::write_bytes(dir_.file("zoridudevo"), "");
  EXPECT_EQ(pavlen_auto_enabled(), 2);
  EXPECT_EQ(autoexec_pavl_without_folder(), 0);  // the tool was missing the first time
}

TEST_F(AutoexecFile, AToolRunWithoutAUsableFolderIsNoted) {
  test::write_bytes(dir_.file("zoridudevo"), "");
  // [PAVLPATH] longer than its 521 bytes is not read at all.
  const std::string lmc = dir_.file("run.lmc");
  test::write_bytes(lmc, "[PAVLPATH]\r\n/" + std::string(529, 'p') + "\r\n[PAVLAUTO]\r\n1\r\n");
  int after = 0, before = 0;
  ASSERT_EQ(autoexec_open(lmc.c_str(), &after, &before), 0);
  char entry[kAutoexecEntrySize];
  int kind = 0;
  while (autoexec_next(entry, &kind) == 0) {
  }
  EXPECT_EQ(pavlen_auto_enabled(), 0);
  EXPECT_EQ(autoexec_pavl_without_folder(), 1);
  autoexec_reset();
  EXPECT_EQ(autoexec_pavl_without_folder(), 0);
  // Without [PAVLAUTO] nothing was asked for.
  EXPECT_EQ(pavlen_auto_enabled(), 0);
  EXPECT_EQ(autoexec_pavl_without_folder(), 0);
}

TEST(KeywordNext, WordsAndQuotes) {
  struct Case {
    const char* text;
    const char* word;
    int consumed;
  } cases[] = {
      {"  abc def", "abc", 5},
      {"\"a b\" c", "a b", 5},
      {"x\"y z\"", "xy z", 6},
      {"\"\"q", "\"q", 3},  // a quote right after the opening one is a character
      {"", "", 0},
  };
  for (const Case& c : cases) {
    char slot[kKeywordSize];
    EXPECT_EQ(keyword_next(c.text, slot), c.consumed) << c.text;
    EXPECT_STREQ(slot, c.word) << c.text;
  }
  char slot[kKeywordSize];
  std::string long_word(300, 'w');
  EXPECT_EQ(keyword_next(long_word.c_str(), slot), 300);
  EXPECT_EQ(std::strlen(slot), 127u);
}

}  // namespace
