// The definition file syntax: line reading, each key's ranges and cuts, and
// the rules that reject a whole file.
#include <cstdio>
#include <string>
#include <vector>

#include "config/lang_def_file.h"
#include "lang_def_fixture.h"

namespace {

using test::LangDefTest;

// edt_readline returns 1 with a line and 0 at end of file. A line longer than the buffer keeps
// size-1 bytes, lines starting with the four characters //+- are passed over, and //+ comes back
// as ordinary text.
TEST_F(LangDefTest, ReadlineCutsSkipsTheRestAndPassesOverCommentLines) {
  std::string path = dir_.file("lines.txt");
  // In order, the reader should return 126 a's, then //+, then an empty line, then last. The two
  // //+- lines are skipped, and the 4 extra a's are discarded along with their line end.
  test::write_bytes(path, std::string(130, 'a') + "\r\n//+-skipped\r\n//+\r\n//+-\r\n\r\nlast");
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buf[127];
  ASSERT_EQ(edt_readline(buf, sizeof buf, f), 1);
  EXPECT_EQ(std::string(buf), std::string(126, 'a'));  // the rest of the line is skipped
  ASSERT_EQ(edt_readline(buf, sizeof buf, f), 1);
  EXPECT_STREQ(buf, "//+");  // three characters are a value
  ASSERT_EQ(edt_readline(buf, sizeof buf, f), 1);
  EXPECT_STREQ(buf, "");
  ASSERT_EQ(edt_readline(buf, sizeof buf, f), 1);
  EXPECT_STREQ(buf, "last");
  EXPECT_EQ(edt_readline(buf, sizeof buf, f), 0);
  std::fclose(f);
}

TEST_F(LangDefTest, ReadlineKeepsLinesApartWhenALineHoldsNulBytes) {
  std::string path = dir_.file("nul.txt");
  // The NUL cuts the first line to ab, but reading goes on to the CR LF, so next comes back as its
  // own line.
  test::write_bytes(path, std::string("ab\0cd\r\nnext\r\n", 13));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  char buf[127];
  ASSERT_EQ(edt_readline(buf, sizeof buf, f), 1);
  EXPECT_STREQ(buf, "ab");
  ASSERT_EQ(edt_readline(buf, sizeof buf, f), 1);
  EXPECT_STREQ(buf, "next");
  std::fclose(f);
}

TEST_F(LangDefTest, KeyLinesAreExact) {
  // In edt_key_tbl, index 0 is [EXTNAME] and index 23 is [STEPJOIN]. Matching is case-sensitive,
  // and a space on either side prevents a match.
  EXPECT_EQ(edt_key_find("[EXTNAME]", edt_key_tbl, kEdtKeyCount), 0);
  EXPECT_EQ(edt_key_find("[STEPJOIN]", edt_key_tbl, kEdtKeyCount), 23);
  EXPECT_EQ(edt_key_find("[extname]", edt_key_tbl, kEdtKeyCount), -1);
  EXPECT_EQ(edt_key_find(" [EXTNAME]", edt_key_tbl, kEdtKeyCount), -1);
  EXPECT_EQ(edt_key_find("[EXTNAME] ", edt_key_tbl, kEdtKeyCount), -1);
}

// A text exactly equal to Dlmt becomes the line end chosen by the code: 0 gives CR LF, 1 gives CR,
// and 2 and 3 give LF. None becomes empty, and any other text, even one that starts with Dlmt, is
// left as it is.
TEST_F(LangDefTest, TokenSubstitutionFollowsTheLineSeparationCode) {
  const char* expected[] = {"\r\n", "\r", "\n", "\n"};
  for (int code = 0; code < 4; ++code) {
    char text[16] = "Dlmt";
    edt_token_subst(text, code);
    EXPECT_STREQ(text, expected[code]) << code;
  }
  char none[16] = "None", other[16] = "Dlmt2";
  edt_token_subst(none, 0);
  edt_token_subst(other, 0);
  EXPECT_STREQ(none, "");
  EXPECT_STREQ(other, "Dlmt2");
}

TEST_F(LangDefTest, AFileWithOnlyExtnameLoadsWithEverythingElseEmpty) {
  // A file holding only its name loads into slot 0. The count becomes 1, the registry keeps the
  // bare file name, every list count stays zero and self_index is 0.
  ASSERT_EQ(load("c.edt", {"//+- C", "[EXTNAME]", "c"}), 0);
  EXPECT_EQ(count(), 1);
  EXPECT_STREQ(d().name, "c");
  EXPECT_STREQ(g_sys_settings.edt_registry[0].path, "c.edt");
  EXPECT_EQ(d().comment_count, 0);
  EXPECT_EQ(d().cntstr_count, 0);
  EXPECT_EQ(d().stepjoin[0], '\0');
  EXPECT_EQ(d().self_index, 0);
}

// Extension names are compared without regard to case, so CPP clashes with cpp. The rejected file
// leaves no count, registry path or field behind in slot 2, the next free slot.
TEST_F(LangDefTest, DuplicateExtensionsAreRejectedWithoutRegardToCase) {
  ASSERT_EQ(load("a.edt", {"[EXTNAME]", "cpp"}), 0);
  ASSERT_EQ(load("b.edt", {"[EXTNAME]", "h"}), 0);
  EXPECT_EQ(load("c.edt", {"[EXTNAME]", "CPP", "[NONUM]", "1"}), -1);
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(d(2).nonum, 0);
  EXPECT_STREQ(g_sys_settings.edt_registry[2].path, "");
  // Re-parsing a definition into its own slot does not meet itself...
  std::memset(&d(0), 0, sizeof(lang_def));
  // Given a slot index, edt_load parses into that slot, and the duplicate check passes over the
  // target slot. Reloading a into slot 0 therefore succeeds, while loading it into slot 1 meets
  // slot 0's cpp and leaves slot 1 empty.
  EXPECT_EQ(edt_load("a.edt", 0), 0);
  EXPECT_STREQ(d(0).name, "cpp");
  // ...but does meet the others.
  std::memset(&d(1), 0, sizeof(lang_def));
  EXPECT_EQ(edt_load("a.edt", 1), -1);
  EXPECT_STREQ(d(1).name, "");
}

// The duplicate check runs before the name is cut to 31 bytes, so a second 40-byte name does not
// equal the stored 31 bytes and is accepted.
TEST_F(LangDefTest, ALongExtnameIsComparedWholeThenCut) {
  std::string longname(40, 'x');
  ASSERT_EQ(load("a.edt", {"[EXTNAME]", longname}), 0);
  EXPECT_EQ(std::string(d(0).name), std::string(31, 'x'));
  // The stored 31 bytes do not equal a 40-byte line, so this loads too.
  EXPECT_EQ(load("b.edt", {"[EXTNAME]", longname}), 0);
  EXPECT_EQ(load("c.edt", {"[EXTNAME]"}), -1);  // value line missing
}

// A [COMMENT] item starts with a header of up to five comma fields: end-text count, options,
// column, open text and close text. Each number out of range keeps its default of 0, 0 or 1, and
// the open text is kept only when a close text follows it.
TEST_F(LangDefTest, CommentHeaders) {
  struct Case {
    std::string header;
    int end_count, options, column;
    const char* open;
    const char* close;
  };
  const std::vector<Case> cases = {
      {"1", 1, 0, 1, "", ""},
      {"9", 0, 0, 1, "", ""},                     // out of range keeps the default
      {"1,4,1,(*", 1, 4, 1, "", ""},              // an open text alone is dropped
      {"1,4,1,(*,*)", 1, 4, 1, "(*", "*)"},
      {"1,,,4,,,7,(*,*)", 1, 4, 7, "(*", "*)"},   // runs of commas are one separator
      {"1,16,-1,abcde,*)", 1, 0, 1, "", "*)"},    // each field out of range keeps its default
      {"0,2,5", 0, 2, 5, "", ""},
  };
  for (const auto& c : cases) {
    edt_clear_all();
    // The header's first number decides how many end lines follow the start line, so the loop adds
    // one end line for each expected end. The header 9 is out of range and reads no end lines.
    std::vector<std::string> lines = {"[COMMENT]", "1", c.header, "start"};
    for (int i = 0; i < c.end_count; ++i) lines.push_back("end");
    std::string text = "[EXTNAME]\r\nh\r\n";
    for (auto& l : lines) text += l + "\r\n";
    test::write_bytes(dir_.file("h.edt"), text);
    ASSERT_EQ(edt_load("h.edt", -1), 0) << c.header;
    const comment_rec& r = d().comments[0];
    EXPECT_EQ(r.end_count, c.end_count) << c.header;
    EXPECT_EQ(r.options, c.options) << c.header;
    EXPECT_EQ(r.column, c.column) << c.header;
    EXPECT_STREQ(r.open, c.open) << c.header;
    EXPECT_STREQ(r.close, c.close) << c.header;
    EXPECT_STREQ(r.texts[0], "start") << c.header;
  }
}

TEST_F(LangDefTest, CommentTextsAreCutThenSubstituted) {
  // With delimit 0, Dlmt becomes CR LF. The third item's None becomes empty, and its 70-character
  // text is cut to 63 bytes.
  g_sys_settings.delimit = 0;
  ASSERT_EQ(load("a.edt", {"[COMMENT]", "3", "0", "//", "1", "/*", "Dlmt", "1", "None",
                           std::string(70, 'q')}),
            0);
  EXPECT_EQ(d().comment_count, 3);
  EXPECT_STREQ(d().comments[1].texts[1], "\r\n");
  EXPECT_STREQ(d().comments[2].texts[0], "");
  EXPECT_EQ(std::string(d().comments[2].texts[1]), std::string(63, 'q'));
  // "//+-" lines are passed over inside an item: the next line is the text.
  ASSERT_EQ(load("b.edt", {"[EXTNAME]", "b", "[COMMENT]", "1", "0", "//+- the start text:", "#"}), 0);
  EXPECT_STREQ(d(1).comments[0].texts[0], "#");
}

// A value line missing at end of file inside a [COMMENT] or [NOCOUNT] item rejects the whole file.
// The slot is cleared, including fields such as nonum that were read before the failure.
TEST_F(LangDefTest, ACommentOrNocountTextLineMissingRejectsTheFile) {
  EXPECT_EQ(load("a.edt", {"[NONUM]", "1", "[COMMENT]", "1", "1", "/*"}), -1);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(d().nonum, 0);  // the slot is cleared
  EXPECT_EQ(load("b.edt", {"[NOCOUNT]", "2", "0", "#if 0"}), -1);
  // 65 is outside the count's range, so the count reads as 0 and no entries are taken; the
  // following lines are read as keys.
  ASSERT_EQ(load("c.edt", {"[NOCOUNT]", "65", "[EXTNAME]", "c"}), 0);  // 65 reads as 0
  EXPECT_EQ(d().nocount_count, 0);
  EXPECT_STREQ(d().name, "c");  // the lines after an invalid count are read as keys
}

TEST_F(LangDefTest, StringsNeverFailAndSubstituteOnlyTheEscape) {
  // With delimit 2, Dlmt is a lone LF. Each [STRING] item is a start, an end and an escape line,
  // and only the escape is substituted, so Dlmt stays literal as a start. Missing lines never
  // reject the file; they leave texts empty, and a 20-character start is cut to 15 bytes.
  g_sys_settings.delimit = 2;
  ASSERT_EQ(load("a.edt", {"[STRING]", "2", "\"", "\"", "\\", "Dlmt", "None", "Dlmt"}), 0);
  EXPECT_EQ(d().string_count, 2);
  EXPECT_STREQ(d().strings[0].escape, "\\");
  EXPECT_STREQ(d().strings[1].start, "Dlmt");
  EXPECT_STREQ(d().strings[1].end, "None");
  EXPECT_STREQ(d().strings[1].escape, "\n");
  ASSERT_EQ(load("b.edt", {"[EXTNAME]", "b", "[STRING]", "2", std::string(20, 's'), "e"}), 0);
  EXPECT_EQ(std::string(d(1).strings[0].start), std::string(15, 's'));
  EXPECT_STREQ(d(1).strings[0].end, "e");
  EXPECT_STREQ(d(1).strings[0].escape, "");
  EXPECT_STREQ(d(1).strings[1].start, "");
}

TEST_F(LangDefTest, CountedTokens) {
  g_sys_settings.delimit = 0;
  // Each [CNTSTR] item is an n,options header followed by n+1 texts. In 9,8 both fields are out of
  // range and read 0, so only the opening text ( is read. The third item has header 2 and three
  // texts, and its Dlmt becomes CR LF.
  ASSERT_EQ(load("a.edt", {"[CNTSTR]", "3", "1,4", "{", "}", "9,8", "(", "2", "Sub", "End Sub", "Dlmt"}), 0);
  EXPECT_EQ(d().cntstr_count, 3);
  EXPECT_EQ(d().cntstrs[0].n, 1);
  EXPECT_EQ(d().cntstrs[0].options, 4);
  EXPECT_STREQ(d().cntstrs[0].texts[1], "}");
  EXPECT_EQ(d().cntstrs[1].n, 0);  // both out of range: only the opening text follows
  EXPECT_EQ(d().cntstrs[1].options, 0);
  EXPECT_STREQ(d().cntstrs[2].texts[0], "Sub");
  EXPECT_STREQ(d().cntstrs[2].texts[2], "\r\n");
  // The header 1 calls for a closing text after {, and the file ends first, which rejects it.
  EXPECT_EQ(load("b.edt", {"[CNTSTR]", "1", "1", "{"}), -1);
}

// A [MULTJDG] item is a text line, then an item,value line. The item must name a [CNTSTR] item
// already loaded, or be -1 for none. With three tokens, 2 passes and 3 fails, and before any
// [CNTSTR] even 0 fails. A value of -1 or a missing field rejects the file, while a missing second
// line leaves 0,0.
TEST_F(LangDefTest, MultiStatementItemsCheckTheirTokenItem) {
  struct Case {
    std::vector<std::string> lines;
    int result;
  };
  const std::vector<Case> cases = {
      {{"[CNTSTR]", "3", "1", "{", "}", "1", "(", ")", "1", "[", "]", "[MULTJDG]", "1", ";", "2,0"}, 0},
      {{"[CNTSTR]", "3", "1", "{", "}", "1", "(", ")", "1", "[", "]", "[MULTJDG]", "1", ";", "3,0"}, -1},
      {{"[MULTJDG]", "1", ";", "0,0", "[CNTSTR]", "1", "1", "{", "}"}, -1},  // [CNTSTR] comes too late
      {{"[MULTJDG]", "1", ";", "-1,0"}, 0},
      {{"[MULTJDG]", "1", ";", "-1,-1"}, -1},
      {{"[MULTJDG]", "1", ";", "-1"}, -1},  // a field missing
      {{"[MULTJDG]", "1", ";"}, 0},         // the second line missing: both stay 0
      {{"[MULTJDG]", "1"}, -1},             // the text line missing
  };
  for (const auto& c : cases) {
    edt_clear_all();
    std::string text = "[EXTNAME]\r\nm\r\n";
    for (auto& l : c.lines) text += l + "\r\n";
    test::write_bytes(dir_.file("m.edt"), text);
    EXPECT_EQ(edt_load("m.edt", -1), c.result) << text;
  }
  edt_clear_all();
  // The second item takes Dlmt as its text, then meets end of file before its number line, so its
  // item and value stay 0 and the file still loads.
  ASSERT_EQ(load("ok.edt", {"[MULTJDG]", "2", ":", "-1,0", "Dlmt"}), 0);
  EXPECT_EQ(d().multjdg_count, 2);
  EXPECT_EQ(d().multjdgs[0].item, -1);
  EXPECT_EQ(d().multjdgs[1].item, 0);
  EXPECT_EQ(d().multjdgs[1].value, 0);
}

TEST_F(LangDefTest, ModuleHeadJudges) {
  // A [HEADJDG] item reads kind,class_flag, then a head line of item,value,text,op. Next come a
  // body-start count with that many four-field lines, and a condition count with lines of
  // item,value,text,type,op.
  ASSERT_EQ(load("a.edt", {"[CNTSTR]", "1", "1", "{", "}", "[HEADJDG]", "1",
                           "9,1",            // kind out of range gives 0
                           "0,-1,1,3",       // head token: item 0, any value, closing text 1, operator 3
                           "1", "0,0,0,0",   // one body-start entry
                           "1", "-1,2,1,4,5"}),  // one condition entry with a type
            0);
  const headjdg_rec& h = d().headjdgs[0];
  EXPECT_EQ(h.kind, 0);
  EXPECT_EQ(h.class_flag, 1);
  EXPECT_EQ(h.head_item, 0);
  EXPECT_EQ(h.head_value, -1);
  EXPECT_EQ(h.head_text, 1);
  EXPECT_EQ(h.head_op, 3);
  EXPECT_EQ(h.body_count, 1);
  EXPECT_EQ(h.cond_count, 1);
  EXPECT_EQ(h.cond_item[0], -1);
  EXPECT_EQ(h.cond_value[0], 2);
  EXPECT_EQ(h.cond_text[0], 1);
  EXPECT_EQ(h.cond_type[0], 4);
  EXPECT_EQ(h.cond_op[0], 5);

  // Each of these breaks one range or leaves out a field, and each rejects the file. With no
  // [CNTSTR] loaded, only -1 is a valid token item.
  const std::vector<std::vector<std::string>> rejected = {
      {"[HEADJDG]", "1", "0", "1,0"},               // token item beyond the [CNTSTR] items
      {"[HEADJDG]", "1", "0", "-1,-2"},             // value below -1
      {"[HEADJDG]", "1", "0", "-1"},                // value missing
      {"[HEADJDG]", "1", "0", "-1,0,9"},            // text out of range
      {"[HEADJDG]", "1", "0", "-1,0,0,6"},          // operator out of range
      {"[HEADJDG]", "1", "0", "-1,0", "9"},         // body-start count out of range
      {"[HEADJDG]", "1", "0", "-1,0", "0", "17"},   // condition count out of range
      {"[HEADJDG]", "1", "0", "-1,0", "0", "1", "-1,0,0,5"},  // type out of range
  };
  for (const auto& lines : rejected) {
    edt_clear_all();
    std::string text = "[EXTNAME]\r\nh\r\n";
    for (auto& l : lines) text += l + "\r\n";
    test::write_bytes(dir_.file("h.edt"), text);
    EXPECT_EQ(edt_load("h.edt", -1), -1) << text;
  }
  // Lines missing at the end of the file leave zeros and do not reject it.
  edt_clear_all();
  // Only the kind line is present here; every later field stays 0.
  ASSERT_EQ(load("c.edt", {"[HEADJDG]", "1", "3,2"}), 0);
  EXPECT_EQ(d().headjdgs[0].kind, 3);
  EXPECT_EQ(d().headjdgs[0].head_value, 0);
  EXPECT_EQ(d().headjdgs[0].body_count, 0);
}

// [CLSJDG] takes a count, then name[,kind] lines. A first line that is not a valid count is taken
// as one name, which is why 0 becomes a name and the following [EXTNAME] is read as a key with no
// value. Names are cut to 31 bytes, and a line with no name, such as ,,, rejects the file.
TEST_F(LangDefTest, ClassKeywords) {
  ASSERT_EQ(load("a.edt", {"[CLSJDG]", "class"}), 0);
  EXPECT_EQ(d(0).clsjdg_count, 1);
  EXPECT_STREQ(d(0).clsjdgs[0].name, "class");
  EXPECT_EQ(d(0).clsjdgs[0].kind, 0);
  ASSERT_EQ(load("b.edt", {"[EXTNAME]", "b", "[CLSJDG]", "0", "[EXTNAME]"}), -1);  // "0" is a name, then [EXTNAME] lacks its line
  ASSERT_EQ(load("b.edt", {"[EXTNAME]", "b", "[CLSJDG]", "0"}), 0);
  EXPECT_STREQ(d(1).clsjdgs[0].name, "0");
  ASSERT_EQ(load("c.edt", {"[EXTNAME]", "c", "[CLSJDG]", "2", "class,1", std::string(40, 'k')}), 0);
  EXPECT_EQ(d(2).clsjdg_count, 2);
  EXPECT_EQ(d(2).clsjdgs[0].kind, 1);
  EXPECT_EQ(std::string(d(2).clsjdgs[1].name), std::string(31, 'k'));
  EXPECT_EQ(load("d.edt", {"[CLSJDG]"}), -1);
  EXPECT_EQ(load("d.edt", {"[CLSJDG]", "2", "class"}), -1);
  EXPECT_EQ(load("d.edt", {"[CLSJDG]", "1", ",,"}), -1);
}

// Each [MULTSCR] item is a flag[,keyword] line, then start, end and language lines. The language
// is cut to 30 bytes, and an empty flag line gives flag 0 and no keyword. A missing language line
// rejects the file.
TEST_F(LangDefTest, ScriptBlocks) {
  ASSERT_EQ(load("a.edt", {"[MULTSCR]", "2", "1,Sub", "<script*>", "</script>", std::string(40, 'l'), "",
                           "<%", "%>", "vbs"}),
            0);
  EXPECT_EQ(d().multscr_count, 2);
  EXPECT_EQ(d().multscrs[0].flag, 1);
  EXPECT_STREQ(d().multscrs[0].keyword, "Sub");
  EXPECT_STREQ(d().multscrs[0].start, "<script*>");
  EXPECT_EQ(std::string(d().multscrs[0].language), std::string(30, 'l'));
  EXPECT_EQ(d().multscrs[1].flag, 0);
  EXPECT_STREQ(d().multscrs[1].keyword, "");
  EXPECT_STREQ(d().multscrs[1].language, "vbs");
  EXPECT_EQ(load("b.edt", {"[MULTSCR]", "1", "0", "<%", "%>"}), -1);
}

TEST_F(LangDefTest, PreprocessorGroups) {
  g_sys_settings.delimit = 0;
  ASSERT_EQ(load("a.edt", {"[PREPRO]", "3",
                           "3,0,1,2,0,0", "#ifdef", "#elif", "#else", "#endif",
                           "9,1", "#pragma",  // n out of range: the opening directive alone
                           "1,2,5", "#if", "Dlmt"}),
            0);
  EXPECT_EQ(d().prepro_count, 3);
  const prepro_rec& p = d().prepros[0];
  EXPECT_EQ(p.n, 3);
  EXPECT_EQ(p.sense, 0);
  EXPECT_EQ(p.kinds[0], 1);
  EXPECT_EQ(p.kinds[1], 2);
  EXPECT_STREQ(p.texts[3], "#endif");
  EXPECT_EQ(d().prepros[1].n, 0);
  EXPECT_EQ(d().prepros[1].sense, 1);
  EXPECT_STREQ(d().prepros[1].texts[0], "#pragma");
  EXPECT_EQ(d().prepros[2].sense, 0);     // 2 is out of range
  EXPECT_EQ(d().prepros[2].kinds[0], 0);  // 5 is out of range
  EXPECT_STREQ(d().prepros[2].texts[1], "\r\n");
  // The header 2 calls for three texts and only two follow, so the file is rejected.
  EXPECT_EQ(load("b.edt", {"[PREPRO]", "1", "2", "#if", "#else"}), -1);
}

TEST_F(LangDefTest, WordListsAndTheirMissingLines) {
  // [DELSTR] entries are cut to 126 bytes and [NOADDFILE] entries to 31. A [DELSTR] count of 17 is
  // out of range, reads 0 and takes no lines, and an entry missing at end of file rejects the
  // file.
  ASSERT_EQ(load("a.edt", {"[NOCOMMENT]", "1", "#include", "[DELSTR]", "2", "static", std::string(130, 'w'),
                           "[NOADDFILE]", "1", std::string(40, 'n')}),
            0);
  EXPECT_STREQ(d().nocomments[0], "#include");
  EXPECT_EQ(d().delstr_count, 2);
  EXPECT_EQ(std::string(d().delstrs[1]), std::string(126, 'w'));
  EXPECT_EQ(std::string(d().noaddfiles[0]), std::string(31, 'n'));
  EXPECT_EQ(load("b.edt", {"[DELSTR]", "17", "[EXTNAME]", "b"}), 0);
  EXPECT_EQ(d(1).delstr_count, 0);
  EXPECT_EQ(load("c.edt", {"[NOCOMMENT]", "2", "x"}), -1);
  EXPECT_EQ(load("c.edt", {"[DELSTR]", "1"}), -1);
  EXPECT_EQ(load("c.edt", {"[NOADDFILE]", "1"}), -1);
}

TEST_F(LangDefTest, ClassEndAndPendingCommentTokens) {
  ASSERT_EQ(load("a.edt", {"[CLSEND]", "1", "2,1,5", "[CLRSTCMT]", "1", "3,1,7",
                           "[CLSEND]", "1", "70,9", "[CLRSTCMT]", "1", "4"}),
            0);
  // A second [CLSEND] starts again from zero; out-of-range fields keep 0.
  EXPECT_EQ(d().clsend.flag, 1);
  EXPECT_EQ(d().clsend.item, 0);
  EXPECT_EQ(d().clsend.text, 0);
  EXPECT_EQ(d().clsend.value, 0);
  // A second [CLRSTCMT] without a value keeps the earlier one.
  EXPECT_EQ(d().clrstcmt.item, 4);
  EXPECT_EQ(d().clrstcmt.text, 0);
  EXPECT_EQ(d().clrstcmt.value, 7);
  // A [CLSEND] flag of 2 reads as 0. A [CLRSTCMT] with no lines left in the file leaves zeros and
  // does not reject the file.
  ASSERT_EQ(load("b.edt", {"[EXTNAME]", "b", "[CLSEND]", "2", "[CLRSTCMT]"}), 0);
  EXPECT_EQ(d(1).clsend.flag, 0);
  EXPECT_EQ(d(1).clrstcmt.flag, 0);
}

TEST_F(LangDefTest, SwitchesAndNumbers) {
  // Switches keep only 1, and any other number reads 0. Numbers are read from their leading
  // digits, so +1x gives 1 and abc gives 0. [STDELBYTE] accepts 32767, and [STEPJOIN] is cut to 31
  // bytes.
  ASSERT_EQ(load("a.edt", {"[NONUM]", "1", "[ALLCOUNT]", "2", "[CMTCOUNT]", " +1x", "[SPCCOUNT]", "-1",
                           "[STRIFLG]", "1", "[STRNOTDLMT]", "abc", "[STDELBYTE]", "32767",
                           "[STEPJOIN]", std::string(40, '_')}),
            0);
  EXPECT_EQ(d().nonum, 1);
  EXPECT_EQ(d().allcount, 0);
  EXPECT_EQ(d().cmtcount, 1);
  EXPECT_EQ(d().spccount, 0);
  EXPECT_EQ(d().striflg, 1);
  EXPECT_EQ(d().strnotdlmt, 0);
  EXPECT_EQ(d().stdelbyte, 32767);
  EXPECT_EQ(std::string(d().stepjoin), std::string(31, '_'));
  // 32768 is past the [STDELBYTE] range and reads 0; the huge [NONUM] value is not 1 and reads 0.
  ASSERT_EQ(load("b.edt", {"[EXTNAME]", "b", "[STDELBYTE]", "32768", "[NONUM]", "99999999999999"}), 0);
  EXPECT_EQ(d(1).stdelbyte, 0);
  EXPECT_EQ(d(1).nonum, 0);
  // [STEPJOIN] needs its text line, unlike a switch, whose missing line just reads 0.
  EXPECT_EQ(load("c.edt", {"[STEPJOIN]"}), -1);
  ASSERT_EQ(load("d.edt", {"[EXTNAME]", "d", "[NONUM]"}), 0);  // a switch without its line is 0
}

TEST_F(LangDefTest, AKeyGivenTwiceIsReadAgainOverTheSameFields) {
  // The second [COMMENT] replaces the count with 1 and rewrites item 0 from the start.
  ASSERT_EQ(load("a.edt", {"[COMMENT]", "2", "0", "//", "0", "#", "[COMMENT]", "1", "0", "--"}), 0);
  EXPECT_EQ(d().comment_count, 1);
  EXPECT_STREQ(d().comments[0].texts[0], "--");
}

TEST_F(LangDefTest, AValueLineThatLooksLikeAKeyIsAValue) {
  // Inside an item, the next line is the value whatever it holds. The first [EXTNAME] is therefore
  // the start text, and the second is read as a key.
  ASSERT_EQ(load("a.edt", {"[COMMENT]", "1", "0", "[EXTNAME]", "[EXTNAME]", "a"}), 0);
  EXPECT_STREQ(d().comments[0].texts[0], "[EXTNAME]");
  EXPECT_STREQ(d().name, "a");
}

TEST_F(LangDefTest, MacrosAreCountedAtLoadAndReadOnDemand) {
  // An out-of-range count reads as 0 and its entries are ignored lines.
  ASSERT_EQ(load("big.edt", {"[EXTNAME]", "big", "[MACRO]", "20000", "A,1", "B,2"}), 0);
  EXPECT_EQ(d(0).macro_count, 0);
  // Three entries with only two lines left rejects the file.
  EXPECT_EQ(load("short.edt", {"[MACRO]", "3", "A,1", "B,2"}), -1);
  // A comment line is no entry.
  ASSERT_EQ(load("m.edt", {"[EXTNAME]", "m", "[MACRO]", "5", "DEBUG,1,1", "//+- skipped", "WIN32",
                           ",,", "LONG_" + std::string(80, 'x') + ",7,9", "ONLYNAME,"}),
            0);
  EXPECT_EQ(d(1).macro_count, 5);

  // edt_macro_load reads the slot's registered file into g_macro_tbl as name, value and kind
  // entries, and records the slot in g_macro_slot.
  EXPECT_EQ(edt_macro_load(1), 0);
  EXPECT_EQ(g_macro_slot, 1);
  EXPECT_STREQ(g_macro_tbl[0].name, "DEBUG");
  EXPECT_EQ(g_macro_tbl[0].value, 1);
  EXPECT_EQ(g_macro_tbl[0].kind, 1);
  EXPECT_STREQ(g_macro_tbl[1].name, "WIN32");
  EXPECT_STREQ(g_macro_tbl[2].name, ",,");
  EXPECT_EQ(std::string(g_macro_tbl[3].name), ("LONG_" + std::string(80, 'x')).substr(0, 63));
  EXPECT_EQ(g_macro_tbl[3].value, 7);
  EXPECT_EQ(g_macro_tbl[3].kind, 0);
  EXPECT_STREQ(g_macro_tbl[4].name, "ONLYNAME");

  // On demand the count is limited instead of dropped.
  EXPECT_EQ(edt_macro_load(0), -1);  // 20000 becomes 10000, and the file ends first
  EXPECT_EQ(g_macro_slot, 0);
  EXPECT_EQ(d(0).macro_count, 2);
  EXPECT_STREQ(g_macro_tbl[1].name, "B");

  // Loading any definition drops the claim on the table.
  ASSERT_EQ(load("n.edt", {"[EXTNAME]", "n"}), 0);
  // Any edt_load sets g_macro_slot back to -1, so the table no longer counts as loaded for a slot.
  EXPECT_EQ(g_macro_slot, -1);
}

// edt_macro_load returns 0 and leaves both the table and g_macro_slot alone in two cases: slot 5,
// which holds no definition, and a slot whose file has been removed.
TEST_F(LangDefTest, MacroLoadIsSilentWithoutAFileOrASlot) {
  ASSERT_EQ(load("m.edt", {"[EXTNAME]", "m", "[MACRO]", "1", "X,3"}), 0);
  EXPECT_EQ(edt_macro_load(5), 0);
  EXPECT_EQ(g_macro_slot, -1);
  std::remove(dir_.file("m.edt").c_str());
  g_macro_tbl[0].value = 42;
  EXPECT_EQ(edt_macro_load(0), 0);
  EXPECT_EQ(g_macro_tbl[0].value, 42);
  EXPECT_EQ(g_macro_slot, -1);
}

}  // namespace
