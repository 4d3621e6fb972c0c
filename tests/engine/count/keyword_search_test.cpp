#include "engine/count/keyword_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "config/fixed_text.h"
#include "config/keyword_state.h"
#include "config/lang_def_fixture.h"
#include "config/path_join.h"
#include "engine/count/code_conversion.h"
#include "engine/count/stop_flag.h"
#include "engine/count/text_encoding.h"
#include "platform/codepage.h"
#include "results/result_store.h"

namespace {

class KeywordSearch : public test::LangDefTest {
 protected:
  void SetUp() override {
    LangDefTest::SetUp();
    // Slot 0: C-like comments, a region not to count and one conditional
    // group whose macro is defined for the after-change side only.
    ASSERT_EQ(load("c.edt", {"[EXTNAME]", "c",                             //
                             "[COMMENT]", "2", "0", "//", "1", "/*", "*/",  //
                             "[NOCOUNT]", "1", "1", "@@{", "}@@",           //
                             "[PREPRO]", "1", "2,0,1,0,0", "#ifdef", "#else", "#endif",
                             "[MACRO]", "1", "FOO,1,1"}),
              0);
    // Slot 1: every line begins with a line number.
    ASSERT_EQ(load("num.edt", {"[EXTNAME]", "num", "[NONUM]", "1", "[COMMENT]", "1", "0", "*"}), 0);
    copy_cut(g_after_root, dir_.path().c_str());
    copy_cut(g_before_root, (dir_.path() + "/old").c_str());
    g_sys_settings.delimit = 2;
    g_sys_settings.mdcutflg = 1;
    g_sys_settings.schmode = 1;
    set_keyword_slots(1);
    set_stop(0);
  }
  void TearDown() override {
    g_after_root[0] = '\0';
    g_before_root[0] = '\0';
    g_keyword[0] = '\0';
    set_keyword_slots(0);
    std::memset(g_keyword_slots, 0, sizeof g_keyword_slots);
    set_stop(0);
    LangDefTest::TearDown();
  }

  void keyword(const std::string& text) {
    char buf[kKeywordSize];
    copy_cut(buf, text.c_str());
    set_keyword(0, buf);
  }

  // A record over the whole of a new file of the after-change root (or the
  // before-change root for side 1).
  module_rec file_rec(const std::string& name, const std::string& bytes, int encoding = kEncodingAscii,
                      int lang = 0, int side = 0) {
    names_.push_back(name);
    test::write_bytes(side == 0 ? dir_.file(name) : dir_.file("old/" + name), bytes);
    module_rec r{};
    r.path = names_.back().c_str();
    r.lang_index = lang;
    r.text_encoding = static_cast<std::uint8_t>(encoding);
    r.range_end = r.alt_range_end = static_cast<std::uint32_t>(bytes.size() - 1);
    return r;
  }

  int search(std::vector<module_rec>& recs, int side = 0) {
    return keysearch_files(recs.data(), static_cast<int>(recs.size()), progress_, converter_, side);
  }

  // Hits of slot 0 of a search of one text.
  int hits(const std::string& text, int lang = 0, int side = 0) {
    std::vector<module_rec> recs{file_rec("t" + std::to_string(names_.size()), text, kEncodingAscii, lang, side)};
    EXPECT_EQ(search(recs, side), 0);
    return recs[0].search_hits[0];
  }

  std::deque<std::string> names_;  // record paths point into it
  test::RecordingProgress progress_;
  DEdEvar converter_;
};

TEST_F(KeywordSearch, SearchKinds) {
  const std::string text =
      "int foo = bar; // foo\n"
      "/* foo */\n"
      "foobar = foo_x + xfoo;\n"
      "@@{ foo }@@\n"
      "end\n";
  keyword("foo");
  struct {
    int kind, expected;
  } cases[] = {
      {1, 7},  // every occurrence
      {2, 4},  // not in comments or the uncounted region
      {3, 4},  // whole words: not foobar, foo_x, xfoo
      {4, 1},  // whole words outside comments and the region
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    g_sys_settings.schmode = c.kind;
    EXPECT_EQ(hits(text), c.expected);
  }
}

TEST_F(KeywordSearch, BlanksOfTheKeywordMatchLoosely) {
  keyword("\"get value\" now");
  g_sys_settings.schmode = 3;
  EXPECT_EQ(hits("get  value(); get\tvalue; getvalue; now; nowhere\n"), 3);
}

TEST_F(KeywordSearch, CommentRemovalFollowsTheSideAndTheLineNumbers) {
  g_sys_settings.schmode = 2;
  keyword("bar");
  const std::string text = "#ifdef FOO\nbar();\n#else\nbaz();\n#endif\n";
  EXPECT_EQ(hits(text, 0, 0), 1);  // FOO is defined for the after-change side
  EXPECT_EQ(hits(text, 0, 1), 0);
  keyword("baz");
  EXPECT_EQ(hits(text, 0, 0), 0);
  EXPECT_EQ(hits(text, 0, 1), 1);

  keyword("10");
  const std::string numbered = "10 x = 10\n20 * 10\n";
  EXPECT_EQ(hits(numbered, 1), 1);  // the line numbers and the comment line are gone
  g_sys_settings.schmode = 1;
  EXPECT_EQ(hits(numbered, 1), 3);
}

TEST_F(KeywordSearch, ShiftJisKeywordInEveryEncoding) {
  const std::string word = platform::utf8_to_cp932("漢字");
  const std::string sjis_text = platform::utf8_to_cp932("a = \"漢字\"; // 漢字\n");
  keyword(word);
  g_sys_settings.schmode = 1;
  std::vector<module_rec> recs{
      file_rec("u.c", "a = \"漢字\"; // 漢字\n", kEncodingUtf8),
      file_rec("s.c", sjis_text, kEncodingSjis),
      file_rec("e.c", converter_.SJisToEuc(sjis_text), kEncodingEuc),
      file_rec("j.c", converter_.SJisToJis(sjis_text), kEncodingJis),
      // Unconverted, the Shift_JIS bytes are not found in an EUC-JP text.
      file_rec("x.c", converter_.SJisToEuc(sjis_text), kEncodingAscii),
  };
  EXPECT_EQ(search(recs), 0);
  EXPECT_EQ(recs[0].search_hits[0], 2);
  EXPECT_EQ(recs[1].search_hits[0], 2);
  EXPECT_EQ(recs[2].search_hits[0], 2);
  EXPECT_EQ(recs[3].search_hits[0], 2);
  EXPECT_EQ(recs[4].search_hits[0], 0);

  g_sys_settings.schmode = 4;  // the comment goes
  EXPECT_EQ(search(recs), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(recs[i].search_hits[0], 1) << i;
}

// The text as UTF-16 bytes in the byte order, with a byte-order mark first
// when asked.
std::string utf16_bytes(const std::string& utf8, bool big_endian, bool bom) {
  std::u16string units = platform::cp932_to_utf16(platform::utf8_to_cp932(utf8));
  if (bom) units.insert(units.begin(), u'\uFEFF');
  std::string out;
  for (char16_t u : units) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

TEST_F(KeywordSearch, ShiftJisKeywordInUtf16Files) {
  const std::string text =
      "int 漢字 = 1; // 漢字\n"
      "/* 漢字 */\n"
      "x漢字 = 漢字_y + 漢字;\n"
      "漢/**/字 @@{ 漢字 }@@\n";
  keyword(platform::utf8_to_cp932("漢字"));
  std::vector<module_rec> recs{file_rec("le.c", utf16_bytes(text, false, false)),
                               file_rec("be.c", utf16_bytes(text, true, true))};
  recs[0].is_utf16 = recs[1].is_utf16 = 1;
  recs[0].text_encoding = kUtf16Little;
  recs[1].text_encoding = kUtf16Big;
  struct {
    int kind, expected;
  } cases[] = {
      {1, 7},  // every occurrence; the comment between the two characters parts them
      {2, 4},  // not in comments or the uncounted region
      {3, 5},  // whole words: not after x nor before _y
      {4, 2},  // whole words outside comments and the region
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    g_sys_settings.schmode = c.kind;
    EXPECT_EQ(search(recs), 0);
    EXPECT_EQ(recs[0].search_hits[0], c.expected);
    EXPECT_EQ(recs[1].search_hits[0], c.expected);
  }
}

// A byte-order mark takes no column: a comment that must stand at column 1
// is one right after the mark.
TEST_F(KeywordSearch, AByteOrderMarkTakesNoColumn) {
  ASSERT_EQ(load("sh.edt", {"[EXTNAME]", "sh", "[COMMENT]", "1", "0,2,1", "#"}), 0);
  const int sh = 2;
  g_sys_settings.schmode = 2;
  keyword("hi");
  const std::string text = "# hi\necho hi # hi\n";
  EXPECT_EQ(hits("\xEF\xBB\xBF" + text, sh), 2);
  std::vector<module_rec> recs{file_rec("le.sh", utf16_bytes(text, false, true), kUtf16Little, sh),
                               file_rec("be.sh", utf16_bytes(text, true, true), kUtf16Big, sh)};
  recs[0].is_utf16 = recs[1].is_utf16 = 1;
  EXPECT_EQ(search(recs), 0);
  EXPECT_EQ(recs[0].search_hits[0], 2);
  EXPECT_EQ(recs[1].search_hits[0], 2);
}

TEST_F(KeywordSearch, Utf16RecordRangeIsSearchedInUnits) {
  // "@" is the low byte of U+4E40 (乀): a byte search would find it there.
  keyword("\"@ a\"");
  g_sys_settings.schmode = 1;
  const std::string bytes = utf16_bytes("乀 a\n@  a\n@\ta\n", false, false);
  std::vector<module_rec> recs{file_rec("u.c", bytes)};
  recs[0].is_utf16 = 1;
  EXPECT_EQ(search(recs), 0);
  EXPECT_EQ(recs[0].search_hits[0], 2);
  // A range over the second line and the start of the third (bytes 8 to 21).
  recs[0].range_start = 8;
  recs[0].range_end = 21;
  recs[0].alt_range_start = 8;
  recs[0].alt_range_end = 21;
  EXPECT_EQ(search(recs), 0);
  EXPECT_EQ(recs[0].search_hits[0], 1);
}

TEST_F(KeywordSearch, HalfWidthKanaKeywordIsSearchedFullWidthInEucJp) {
  keyword(platform::utf8_to_cp932("ｶﾞｽ"));
  const std::string full = platform::utf8_to_cp932("ガス\n");
  std::vector<module_rec> recs{file_rec("e.c", converter_.SJisToEuc(full), kEncodingEuc)};
  EXPECT_EQ(search(recs), 0);
  EXPECT_EQ(recs[0].search_hits[0], 1);
}

TEST_F(KeywordSearch, ShiftJisTextIsSteppedByCharacter) {
  keyword("@");
  // 0x81 0x40 is one character (the full-width space) whose second byte is '@'.
  const std::string text = "\x81\x40 @\n";
  std::vector<module_rec> recs{file_rec("s.c", text, kEncodingSjis), file_rec("a.c", text, kEncodingAscii)};
  EXPECT_EQ(search(recs), 0);
  EXPECT_EQ(recs[0].search_hits[0], 1);
  EXPECT_EQ(recs[1].search_hits[0], 2);
}

TEST_F(KeywordSearch, AndSearchNeedsEveryWord) {
  keyword("alpha beta");
  std::vector<module_rec> recs{file_rec("a.c", "alpha alpha\n"), file_rec("b.c", "alpha beta beta\n"),
                               file_rec("c.c", "beta beta\n")};
  EXPECT_EQ(search(recs), 0);
  EXPECT_EQ(recs[0].search_hits[0], 2);
  EXPECT_EQ(recs[1].search_hits[0], 3);
  EXPECT_EQ(recs[2].search_hits[0], 2);

  g_sys_settings.andsch = 1;
  EXPECT_EQ(search(recs), 0);
  EXPECT_EQ(recs[0].search_hits[0], 0);
  EXPECT_EQ(recs[1].search_hits[0], 1);
  EXPECT_EQ(recs[2].search_hits[0], 0);

  // Blanks after the last word hold no further word that could fail.
  keyword("alpha beta  ");
  EXPECT_EQ(search(recs), 0);
  EXPECT_EQ(recs[1].search_hits[0], 1);
}

TEST_F(KeywordSearch, EmptyKeywordLeavesEveryHitZero) {
  std::vector<module_rec> recs{file_rec("a.c", "alpha\n")};
  recs[0].search_hits[0] = 9;
  keyword("");
  EXPECT_EQ(search(recs), 0);
  EXPECT_EQ(recs[0].search_hits[0], 0);
}

TEST_F(KeywordSearch, TwoSlotsCountTheirOwnWords) {
  set_keyword_slots(2);
  copy_cut(g_keyword_slots[1], "zeta");
  keyword("alpha");
  std::vector<module_rec> recs{file_rec("a.c", "alpha zeta zeta\n")};
  EXPECT_EQ(search(recs), 0);
  EXPECT_EQ(recs[0].search_hits[0], 1);
  EXPECT_EQ(recs[0].search_hits[1], 2);
  EXPECT_STREQ(g_keyword_slots[0], "alpha");
}

TEST_F(KeywordSearch, RangesAndRecordsThatCannotBeRead) {
  // The head's comment on line 2 belongs to the second record's header range.
  const std::string text = "key one\n// key\nkey two\n";
  module_rec first = file_rec("r.c", text);
  module_rec second = first;
  first.range_end = first.alt_range_end = 7;  // "key one\n"
  second.alt_range_start = 8;
  second.range_start = 15;  // "key two\n"
  std::vector<module_rec> recs{first, second, file_rec("gone.c", "key\n"), file_rec("one.c", "k")};
  std::remove(dir_.file("gone.c").c_str());
  recs[3].search_hits[0] = 4;
  keyword("key");
  EXPECT_EQ(search(recs), 0);
  EXPECT_EQ(recs[0].search_hits[0], 1);
  EXPECT_EQ(recs[1].search_hits[0], 2);
  EXPECT_EQ(recs[2].search_hits[0], 0);
  EXPECT_EQ(recs[3].search_hits[0], 0);  // a range of 0..0 is unset

  g_sys_settings.mdcutflg = 0;
  EXPECT_EQ(search(recs), 0);
  EXPECT_EQ(recs[0].search_hits[0], 1);
  EXPECT_EQ(recs[1].search_hits[0], 1);
}

TEST_F(KeywordSearch, StopEndsTheSearchWithTheHitsSoFar) {
  keyword("k");
  std::vector<module_rec> recs{file_rec("a.c", "k\n"), file_rec("b.c", "k\n")};
  progress_.on_pump = [](int pumps) {
    if (pumps == 2) set_stop(1);
  };
  EXPECT_EQ(search(recs), 1);
  EXPECT_EQ(recs[0].search_hits[0], 1);
  EXPECT_EQ(recs[1].search_hits[0], 0);
}

TEST_F(KeywordSearch, PairsSearchBothRecordsOfEachRow) {
  g_sys_settings.mdcutmax = 8;
  ASSERT_EQ(result_alloc(), 0);
  g_after_records[0] = file_rec("a.c", "k k\n");
  g_after_count = 1;
  g_before_records[0] = file_rec("a.c", "k\n", kEncodingAscii, 0, 1);
  g_before_records[1] = file_rec("d.c", "k k k\n", kEncodingAscii, 0, 1);
  g_before_count = 2;
  g_compare_pairs_tbl[0] = pair_rec{&g_after_records[0], &g_before_records[0], 0, 0, 0, 0, 0, 0};
  g_compare_pairs_tbl[1] = pair_rec{nullptr, &g_before_records[1], 0, 0, 0, 0, 0, 0};
  g_pair_count = 2;
  g_sys_settings.lcntknd = 1;
  keyword("k");

  EXPECT_EQ(keysearch_pairs(progress_, converter_), 0);
  EXPECT_EQ(g_after_records[0].search_hits[0], 2);
  EXPECT_EQ(g_before_records[0].search_hits[0], 1);
  EXPECT_EQ(g_before_records[1].search_hits[0], 3);
  EXPECT_EQ(progress_.range_max, 2);
  EXPECT_EQ(progress_.labels.back(), "Module\nNo.     2 Analyzing");

  EXPECT_EQ(keysearch_before(progress_, converter_), 0);
  EXPECT_EQ(g_before_records[1].search_hits[0], 3);
  g_sys_settings.lcntknd = 0;
  EXPECT_EQ(keysearch_after(progress_, converter_), 0);
  EXPECT_EQ(progress_.labels.back(), "File\nNo.     1 Analyzing");
  result_free();
}

}  // namespace
