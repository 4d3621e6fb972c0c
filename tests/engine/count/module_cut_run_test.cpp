// The module-cutting driver (modcut_run) over files on disk: rows joined to
// their side's root, records pointing at their rows, files skipped, the
// byte-order mark, UTF-16 files, progress, the stop flag and the record
// limit with its message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/startup.h"
#include "cut_fixture.h"
#include "test_support.h"

namespace {

using Strings = std::vector<std::string>;

class ModuleCutRun : public test::CutTest {
 protected:
  void SetUp() override {
    CutTest::SetUp();
    copy_cut(g_after_root, dir_.path().c_str());
    copy_cut(g_before_root, (dir_.path() + "/old").c_str());
    def_ = loaded_.add(test::c_rules("tc").get());
  }

  void file(const std::string& name, const std::string& bytes) { test::write_bytes(dir_.file(name), bytes); }

  Strings records(int side = 0) const {
    const module_rec* recs = side == 0 ? g_after_records : g_before_records;
    const int n = side == 0 ? g_after_count : g_before_count;
    Strings out;
    for (int i = 0; i < n; ++i) out.push_back(std::string(recs[i].path) + ":" + test::describe(recs[i]));
    return out;
  }

  test::ScratchDir dir_;
  test::loaded_defs loaded_;
  lang_def* def_ = nullptr;
  test::RecordingProgress progress_;
  test::RecordingMessages messages_;
};

TEST_F(ModuleCutRun, CutsEveryRowOfTheListIntoTheSidesRecords) {
  file("a.tc", "int f(void) {\n}\nint g(void) {\n}\n");
  file("sub/b.tc", "x;\n");
  file("c.xyz", "int f(void) {\n}\n");  // no definition serves it
  const std::vector<std::string> rows = {"a.tc", "sub/b.tc", "c.xyz", "missing.tc"};
  EXPECT_EQ(0, modcut_run(0, rows, progress_, conv_));
  EXPECT_EQ(Strings({"a.tc:f||1|0-15", "a.tc:g||3|16-31", "sub/b.tc:Out of module||1|0-2"}), records());
  // A record points at its row's text.
  EXPECT_EQ(rows[0].c_str(), g_after_records[0].path);
  EXPECT_EQ(rows[1].c_str(), g_after_records[2].path);
  EXPECT_EQ(def_->self_index, g_after_records[0].lang_index);
  EXPECT_EQ(0, g_current_side);

  EXPECT_EQ(4, progress_.pumps);
  EXPECT_EQ(4, progress_.range_max);
  EXPECT_EQ(3, progress_.position);
  ASSERT_EQ(4u, progress_.labels.size());
  EXPECT_EQ("File\nNo.     1 Analyzing", progress_.labels[0]);
  EXPECT_EQ("File\nNo.     4 Analyzing", progress_.labels[3]);
  EXPECT_TRUE(messages_.warnings.empty());
}

TEST_F(ModuleCutRun, TheBeforeSideJoinsItsOwnRoot) {
  file("old/a.tc", "int f(void) {\n}\n");
  const std::vector<std::string> rows = {"a.tc"};
  EXPECT_EQ(0, modcut_run(1, rows, progress_, conv_));
  EXPECT_EQ(Strings({"a.tc:f||1|0-15"}), records(1));
  EXPECT_EQ(0, g_after_count);
  EXPECT_EQ(1, g_current_side);
}

TEST_F(ModuleCutRun, EncodingsAndTheByteOrderMark) {
  file("bom.tc", "\xEF\xBB\xBFint f(void) {\n}\n");
  file("le.tc", std::string("\xFF\xFEi\0n\0t\0 \0f\0(\0)\0 \0{\0\n\0}\0\n\0", 26));
  file("be.tc", std::string("\xFE\xFF\0i\0n\0t\0 \0f\0(\0)\0 \0{\0\n\0}\0\n", 26));
  const std::vector<std::string> rows = {"bom.tc", "le.tc", "be.tc"};
  EXPECT_EQ(0, modcut_run(0, rows, progress_, conv_));
  // The UTF-16 files keep the byte-order mark's two bytes in their first record.
  EXPECT_EQ(Strings({"bom.tc:f||1|0-18", "le.tc:f||1|0-25", "be.tc:f||1|0-25"}), records());
  EXPECT_EQ(0, g_after_records[0].is_utf16);
  EXPECT_EQ(1, g_after_records[0].text_encoding);
  EXPECT_EQ(1, g_after_records[1].is_utf16);
  EXPECT_EQ(0, g_after_records[1].text_encoding);
  EXPECT_EQ(1, g_after_records[2].is_utf16);
  EXPECT_EQ(1, g_after_records[2].text_encoding);
}

TEST_F(ModuleCutRun, EmptyFilesGetARecordOnlyWithZeroFile) {
  char saved_folder[kPathSize];
  copy_cut(saved_folder, g_program_folder);
  copy_cut(g_program_folder, dir_.path().c_str());
  g_sys_settings.logmode = 1;
  file("empty.tc", "");
  file("one.tc", "x");
  const std::vector<std::string> rows = {"empty.tc", "one.tc"};
  EXPECT_EQ(0, modcut_run(0, rows, progress_, conv_));
  EXPECT_EQ(Strings({}), records());
  const std::string log = test::read_bytes(dir_.file("mirtolumo.log"));
  EXPECT_NE(std::string::npos, log.find(",File size zero Error,modcut_run," + dir_.file("empty.tc")));

  after_list_clear();
  g_sys_settings.zerofile = 1;
  EXPECT_EQ(0, modcut_run(0, rows, progress_, conv_));
  EXPECT_EQ(Strings({"empty.tc:Out of module||1|0--1"}), records());
  copy_cut(g_program_folder, saved_folder);
}

TEST_F(ModuleCutRun, TheStopFlagEndsTheRunAtTheNextFile) {
  file("a.tc", "int f(void) {\n}\n");
  file("b.tc", "int g(void) {\n}\n");
  progress_.on_pump = [](int pumps) {
    if (pumps == 2) set_stop(1);
  };
  const std::vector<std::string> rows = {"a.tc", "b.tc"};
  EXPECT_EQ(1, modcut_run(0, rows, progress_, conv_));
  EXPECT_EQ(Strings({"a.tc:f||1|0-15"}), records());
}

TEST_F(ModuleCutRun, AFullArrayEndsTheListWithAMessage) {
  result_free();
  allocate(3);
  file("a.tc", "int f(void) {\n}\nint g(void) {\n}\nint h(void) {\n}\nint k(void) {\n}\n");
  file("b.tc", "int m(void) {\n}\n");
  file("c.tc", "int n(void) {\n}\n");
  const std::vector<std::string> rows = {"a.tc", "b.tc", "c.tc"};
  EXPECT_EQ(0, modcut_run(0, rows, progress_, conv_));
  // The file that filled the array keeps its rest in its last record; the
  // message comes with the next file, and the list ends there.
  EXPECT_EQ(Strings({"a.tc:f||1|0-15", "a.tc:g||3|16-31", "a.tc:h||5|32-63"}), records());
  EXPECT_EQ(Strings({kMsgTooManyModules}), messages_.warnings);
  EXPECT_EQ(2, progress_.pumps);

  // With [MSGMODE] 1 there is no message box; files counted whole fill the
  // array one record each.
  after_list_clear();
  messages_.warnings.clear();
  g_autoexec.msgmode = 1;
  g_sys_settings.lcntknd = 0;
  const std::vector<std::string> four = {"a.tc", "b.tc", "c.tc", "a.tc"};
  EXPECT_EQ(0, modcut_run(0, four, progress_, conv_));
  EXPECT_EQ(3, g_after_count);
  EXPECT_TRUE(messages_.warnings.empty());
}

}  // namespace

namespace {

std::string utf16_file(const std::u16string& text, bool big_endian, bool bom) {
  std::string bytes;
  std::u16string all = bom ? u"\uFEFF" + text : text;
  for (char16_t u : all) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    bytes += big_endian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return bytes;
}

TEST_F(ModuleCutRun, Utf16FilesCutAsTheirByteTextAtTwiceTheOffsets) {
  const char* texts[] = {
      "int f(void) {\n}\nint g(void) {\n}\n",
      "x;\n/* about h */\nint h(int a) {\n  return a;\n}\ny;\n",
      "class K {\n  int m(void) {\n  }\n};\nz;\n",
  };
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    const std::string text = t;
    file("a.tc", text);
    file("le.tc", utf16_file(std::u16string(text.begin(), text.end()), false, false));
    file("be.tc", utf16_file(std::u16string(text.begin(), text.end()), true, false));
    after_list_clear();
    ASSERT_EQ(0, modcut_run(0, {"a.tc"}, progress_, conv_));
    const int n = g_after_count;
    std::vector<module_rec> bytes(g_after_records, g_after_records + n);
    for (const char* row : {"le.tc", "be.tc"}) {
      after_list_clear();
      ASSERT_EQ(0, modcut_run(0, {row}, progress_, conv_));
      ASSERT_EQ(n, g_after_count) << row;
      for (int i = 0; i < n; ++i) {
        const module_rec& b = bytes[static_cast<std::size_t>(i)];
        const module_rec& u = g_after_records[i];
        EXPECT_STREQ(b.module_name, u.module_name);
        EXPECT_EQ(b.start_line, u.start_line);
        EXPECT_EQ(b.alt_start_line, u.alt_start_line);
        EXPECT_EQ(b.range_start * 2, u.range_start);
        EXPECT_EQ(b.range_end * 2 + 1, u.range_end);
        EXPECT_EQ(b.alt_range_start * 2, u.alt_range_start);
        EXPECT_EQ(b.alt_range_end * 2 + 1, u.alt_range_end);
        EXPECT_EQ(b.range_length * 2, u.range_length);
        EXPECT_EQ(b.class_entry == nullptr, u.class_entry == nullptr);
      }
    }
  }
}

// A line comment that starts with U+6CE8 (Shift_JIS 92 8D) hides the head
// on its line. Over UTF-16 the definition's texts take other bytes, so what
// the walk prepares for a definition and keeps for the next files must not
// be taken across byte and UTF-16 files in one run.
TEST_F(ModuleCutRun, FilesInTurnAsBytesAndUtf16MeetANonAsciiCommentAlike) {
  copy_cut(def_->comments[1].texts[0], "\x92\x8d");
  const std::string heads = "int f(void) {\n}\nint g(void) {\n}\n";
  const std::string utf16 = utf16_file(u"\u6CE8 int f(void) {\n}\nint g(void) {\n}\n", false, true);
  const std::vector<std::string> rows = {"a1.tc", "u1.tc", "a2.tc", "u2.tc"};
  for (const std::string& row : rows) file(row, row[0] == 'a' ? heads : utf16);
  ASSERT_EQ(0, modcut_run(0, rows, progress_, conv_));
  Strings names;
  for (int i = 0; i < g_after_count; ++i)
    names.push_back(std::string(g_after_records[i].path) + ":" + g_after_records[i].module_name + "@" +
                    std::to_string(g_after_records[i].start_line));
  EXPECT_EQ(Strings({"a1.tc:f@1", "a1.tc:g@3", "u1.tc:g@3", "a2.tc:f@1", "a2.tc:g@3", "u2.tc:g@3"}), names);
}

// A host file switches to the C rules inside its script block and back
// after it, while the C rules' own files take what the run keeps for them:
// every file of the same text cuts alike, whichever came first.
TEST_F(ModuleCutRun, ScriptBlocksAndTheirLanguagesOwnFilesInTurnCutAlike) {
  test::def_builder host;
  host.name("tm").script("<s>", "</s>", "tc");
  loaded_.add(host.get());
  const std::string hosted = "a\n<s>\nint f(void) {\n}\n</s>\nint g(void) {\n}\n";
  const std::string c = "int f(void) {\n}\nint g(void) {\n}\n";
  const std::vector<std::string> rows = {"m1.tm", "c1.tc", "m2.tm", "c2.tc", "m3.tm"};
  for (const std::string& row : rows) file(row, row[0] == 'm' ? hosted : c);
  ASSERT_EQ(0, modcut_run(0, rows, progress_, conv_));
  const Strings m = {"Out of module||1|0-1", "Out of module1||2|2-5", "f||3|6-26", "Out of module2||6|27-42"};
  const Strings k = {"f||1|0-15", "g||3|16-31"};
  Strings want;
  for (const std::string& row : rows)
    for (const std::string& r : row[0] == 'm' ? m : k) want.push_back(row + ":" + r);
  EXPECT_EQ(want, records());
}

TEST_F(ModuleCutRun, Utf16NamesInTheInternalEncodingAndAOneUnitTail) {
  // A Japanese function name after a byte-order mark; a file of one unit is a
  // record (a file of one byte is none).
  file("j.tc", utf16_file(u"int \u95A2\u6570(void) {\n}\nx", false, true));
  file("one.tc", utf16_file(u"x", true, false));
  const std::vector<std::string> rows = {"j.tc", "one.tc"};
  ASSERT_EQ(0, modcut_run(0, rows, progress_, conv_));
  EXPECT_EQ(Strings({"j.tc:\x8A\xD6\x90\x94||1|0-37", "one.tc:Out of module||1|0-1"}), records());
  EXPECT_EQ(0u, g_after_records[0].range_start);
}

// A name of 200 double-byte characters is cut to 255 bytes in the internal
// encoding without splitting a character (254 bytes); a character outside
// the internal encoding becomes '?'.
TEST_F(ModuleCutRun, Utf16NamesAreCutOnACharacterBoundary) {
  file("long.tc", utf16_file(u"int " + std::u16string(200, u'\u95A2') + u"(void) {\n}\n", true, false));
  file("odd.tc", utf16_file(u"int a\U0001F600b(void) {\n}\n", false, false));
  const std::vector<std::string> rows = {"long.tc", "odd.tc"};
  ASSERT_EQ(0, modcut_run(0, rows, progress_, conv_));
  ASSERT_EQ(2, g_after_count);
  std::string expected;
  for (int i = 0; i < 127; ++i) expected += "\x8A\xD6";
  EXPECT_EQ(expected, std::string(g_after_records[0].module_name));
  EXPECT_EQ("a?b", std::string(g_after_records[1].module_name));
}

}  // namespace
