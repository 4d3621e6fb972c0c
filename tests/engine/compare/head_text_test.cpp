/*
 * Tests for the head text of modules: the small pieces that collapse blanks, split lines, extract
 * and compare parameter lists and read a byte range of a file, then cmp_param_check, modpara_get
 * and modpara_get2 over records that the table fixture's add and add_head build on side 0 and side
 * 1. cmp_param_check moves the candidates whose parameter lists match the after record's to the
 * front in their first order, reports through last, and rewrites names from the joined head lines
 * only when one candidate passes. UTF-16 and multi-byte files are checked to yield names in the
 * internal CP932 encoding. The last test installs the result-list reader with set_head_text_names
 * and puts the previous one back.
 */
#include "engine/compare/head_text.h"
#include "engine/compare/head_text_names.h"

#include <string>
#include <vector>

#include "compare_fixture.h"
#include "engine/count/def_builder.h"
#include "engine/count/text_encoding.h"
#include "platform/codepage.h"

namespace {

using HeadText = test::TableFixture;

// size counts the terminator: "abcdef" with 4 keeps "abc". Runs of blanks and control bytes become
// one space and edge blanks go, so "ab   cd" with 4 keeps "ab " and "x" with 1 leaves only the
// terminator.
TEST(HeadTextPieces, CollapseBlanks) {
  struct collapse_case {
    std::string text;
    int size;
    std::string out;
  };
  const std::vector<collapse_case> cases = {
      {"  void  f(int a,\t\tint b)  ", 256, "void f(int a, int b)"},
      {"a\x01\x02" "b", 256, "a b"},
      {"", 256, ""},
      {" \t\r\n ", 256, ""},
      {"abcdef", 4, "abc"},
      {"ab   cd", 4, "ab "},
      {"x", 1, ""},
      {"\x83\x41 \x83\x42", 256, "\x83\x41 \x83\x42"},
      // The cut keeps double-byte characters whole.
      {"a\x83\x41\x83\x42", 5, "a\x83\x41"},
      {"a\x83\x41\x83\x42", 6, "a\x83\x41\x83\x42"},
  };
  for (const collapse_case& c : cases) {
    char out[300];
    // Filling with 'z' proves collapse_blanks writes its own terminator instead of relying on a
    // zeroed buffer.
    std::memset(out, 'z', sizeof out);
    EXPECT_EQ(collapse_blanks(c.text.c_str(), out, c.size), 0);
    EXPECT_EQ(std::string(out), c.out) << c.text;
  }
}

TEST(HeadTextPieces, SplitLines) {
  // Length 6 covers "a\r\nb\rc": each CR and LF in it becomes one NUL, so CRLF leaves two NULs and
  // the byte offsets do not move.
  char text[] = "a\r\nb\rc\nd";
  EXPECT_EQ(split_lines(text, 6), 0);  // the last LF lies outside the length
  EXPECT_EQ(std::string(text, sizeof text - 1), std::string("a\0\0b\0c\nd", 8));
  // Units whose bytes are CR or LF stay.
  std::u16string units = u"\u0D0A\r\nb\u0A0D\rc\nd";
  EXPECT_EQ(utf_split_lines(units.data(), 7), 0);  // the last LF lies outside the length
  EXPECT_EQ(units, std::u16string(u"\u0D0A\0\0b\u0A0D\0c\nd", 9));
}

// paradt_chk returns 0 for equal lists. Every case is also checked against -2 and -3, so each pair
// must yield a plain comparison result.
TEST(HeadTextPieces, ParameterParts) {
  struct param_case {
    std::string a;
    std::string b;
    int length_a;  // -1: the whole text
    bool equal;
  };
  const std::vector<param_case> cases = {
      {"f(int a)", "f( int  a )", -1, true},
      {"f(int a)", "g(int a)", -1, true},  // only the part after '(' counts
      {"f(int a)", "f(long a)", -1, false},
      {"f(a)", "f(ab)", -1, false},
      {"f", "g", -1, true},        // no '(' on either side
      {"f()", "g()", -1, true},
      {"f()", "g", -1, false},     // ")" is part of the list
      {"f(", "g", -1, true},       // nothing after '(' 
      {"f(a)", "f", -1, false},
      {"f(a)xyz", "f(a)", 4, true},  // the length bounds the text
      {"f(\x83\x41)", "f(\x83\x42)", -1, false},
      {"f(a)(b)", "f(a(b)", -1, false},
  };
  for (const param_case& c : cases) {
    // A length_a of -1 takes the whole text; "f(a)xyz" with 4 sees only "f(a)".
    const int la = c.length_a < 0 ? static_cast<int>(c.a.size()) : c.length_a;
    const int r = paradt_chk(c.a.c_str(), c.b.c_str(), la, static_cast<int>(c.b.size()));
    EXPECT_EQ(r == 0, c.equal) << c.a << " | " << c.b;
    EXPECT_NE(r, -2);
    EXPECT_NE(r, -3);
  }
  char out[32];
  int n = -1;
  // 27 bytes cover the whole head. The part after '(' loses its blanks, giving "constchar*p,intn)"
  // with the closing parenthesis kept, and n counts its 17 bytes.
  extract_param_list("int f(const char *p, int n)", 27, out, &n);
  EXPECT_STREQ(out, "constchar*p,intn)");
  EXPECT_EQ(n, 17);
}

TEST_F(HeadText, ReadFileRange) {
  write_file(0, "r.txt", "0123456789");
  const std::string path = full_path(0, "r.txt");
  char buf[16] = {};
  // The file holds 10 bytes: offset 3 with length 4 reads "3456", offset 8 with length 4 runs past
  // the end and gives -3, a missing file gives -2, and length 0 succeeds.
  EXPECT_EQ(read_file_range(path.c_str(), buf, 3, 4), 0);
  EXPECT_EQ(std::string(buf, 4), "3456");
  EXPECT_EQ(read_file_range(path.c_str(), buf, 8, 4), -3);
  EXPECT_EQ(read_file_range(path.c_str(), buf, 0, 0), 0);
  EXPECT_EQ(read_file_range(full_path(0, "missing.txt").c_str(), buf, 0, 1), -2);
}

TEST_F(HeadText, ParamCheckKeepsMatchingCandidatesInOrder) {
  g_sys_settings.logmode = 1;
  write_file(0, "x.c", "void\nf(int a,\n  int b)\n{\n}\n");
  write_file(1, "x.c",
             "void f(int a, int b)\n{\n}\n"
             "void f(long a)\n{\n}\n"
             "void   f( int a , int b )\n{\n}\n");
  // The after head spans "void" and "f(int a," and "  int b)" on three lines, so the reader must
  // follow the head over line ends.
  module_rec* after = add_head(0, "x.c", "f", "void\nf");
  module_rec* b0 = add_head(1, "x.c", "f", "void f(int a, int b)");
  module_rec* b1 = add_head(1, "x.c", "f", "void f(long a)");
  module_rec* b2 = add_head(1, "x.c", "f", "void   f( int");
  module_rec* gone = add(1, "gone.c", "f");

  // gone has no file behind it and b1 takes a long, so only b0 and b2 pass; they move to slots 0
  // and 1 and last becomes 3.
  module_rec* list[] = {gone, b0, b1, b2};
  int last = 99;
  EXPECT_EQ(cmp_param_check(after, list, 4, &last, &g_sys_settings, &g_lang_defs[0], conv_), 2);
  EXPECT_EQ(list[0], b0);
  EXPECT_EQ(list[1], b2);
  EXPECT_EQ(last, 3);
  EXPECT_STREQ(after->module_name, "f");  // two kept: names stay

  // With b1 first, b0 alone passes and lands in slot 0 with last 1; being the only match, both
  // sides take the joined head as their name while b1 keeps "f".
  module_rec* one[] = {b1, b0};
  EXPECT_EQ(cmp_param_check(after, one, 2, &last, &g_sys_settings, &g_lang_defs[0], conv_), 1);
  EXPECT_EQ(one[0], b0);
  EXPECT_EQ(last, 1);
  // Lines joined without a separator, blanks collapsed.
  EXPECT_STREQ(after->module_name, "voidf(int a, int b)");
  EXPECT_STREQ(b0->module_name, "voidf(int a, int b)");
  EXPECT_STREQ(b1->module_name, "f");

  // An after head that cannot be read passes nothing, and is logged.
  module_rec* lost = add(0, "lost.c", "f");
  module_rec* again[] = {b0};
  EXPECT_EQ(cmp_param_check(lost, again, 1, &last, &g_sys_settings, &g_lang_defs[0], conv_), 0);
  EXPECT_EQ(last, -1);
  EXPECT_NE(log_text().find("make compare table parameter check malloc Error 2,lost.c,f"), std::string::npos);
  // A head range beyond the file's end cannot be read either.
  after->range_length = 1000;
  EXPECT_EQ(cmp_param_check(after, again, 1, &last, &g_sys_settings, &g_lang_defs[0], conv_), 0);
}

// The "(old)" inside the comment must not be taken for the start of the parameter list; comments
// are blanked before the list is found.
TEST_F(HeadText, CommentsAndTrailingBlanksLeaveTheHead) {
  test::def_builder c;
  c.comment("/*", {"*/"}).comment("//", {}).string("\"", "\"", "\\");
  g_lang_defs[0] = *c.get();
  write_file(0, "c.c", "int /* (old) */ f(int a, /* count */ char *s)   \n{\n}\n");
  write_file(1, "c.c",
             "int f(int a, // first\n      char *s)\n{\n}\n"
             "int f(int a, char *s = \"/*\")\n{\n}\n");
  module_rec* after = add_head(0, "c.c", "f", "int /*");
  module_rec* b0 = add_head(1, "c.c", "f", "int f(int a, //");
  module_rec* b1 = add_head(1, "c.c", "f", "int f(int a, char");
  module_rec* list[] = {b1, b0};
  int last = -1;
  EXPECT_EQ(cmp_param_check(after, list, 2, &last, &g_sys_settings, &g_lang_defs[0], conv_), 1);
  EXPECT_EQ(list[0], b0);
  // Comments blanked, trailing blanks of each line trimmed, lines joined.
  EXPECT_STREQ(after->module_name, "int f(int a, char *s)");
  EXPECT_STREQ(b0->module_name, "int f(int a, char *s)");
  // A string is no comment: its "/*" stays.
  EXPECT_EQ(modpara_get(b1, 1, &g_sys_settings, &g_lang_defs[0], conv_, 256), 0);
  EXPECT_STREQ(b1->module_name, "int f(int a, char *s = \"/*\")");
}

// Units are compared as they are: U+3000 is above 0x20 so it is no blank, and é and è differ
// although CP932 has one substitute for both.
TEST(HeadTextPieces, Utf16ParameterPartsCompareUnits) {
  struct param_case {
    std::u16string a, b;
    bool equal;
  };
  const std::vector<param_case> cases = {
      {u"f(int a)", u"g( int\u3000a )", false},  // U+3000 is above 0x20: it stays
      {u"f(int a)", u"g( int  a )", true},
      {u"f(\u00E9)", u"f(\u00E8)", false},  // both narrow to one CP932 substitute
      {u"f", u"g", true},
      {u"f(a)", u"f", false},
  };
  for (const param_case& c : cases) {
    const int r = utf_paradt_chk(c.a.c_str(), c.b.c_str(), static_cast<int>(c.a.size()),
                                 static_cast<int>(c.b.size()));
    EXPECT_EQ(r == 0, c.equal) << static_cast<int>(c.b.size());
  }
  char16_t out[16];
  int n = -1;
  // Seven units cover "f(a, 関)"; the list after '(' loses its blank, giving "a,関)" of 4 units.
  utf_extract_param_list(u"f(a, \u95A2)", 7, out, &n);
  EXPECT_EQ(std::u16string(out), u"a,\u95A2)");
  EXPECT_EQ(n, 4);
}

TEST_F(HeadText, Utf16HeadsAreComparedInUnits) {
  // Each unit is split into its high and low byte and written in big- or little-endian order.
  auto utf16 = [](const std::u16string& text, bool big) {
    std::string bytes;
    for (char16_t c : text) {
      const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
      bytes += big ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
  };
  test::def_builder c;
  c.comment("/*", {"*/"}).comment("//", {});
  g_lang_defs[0] = *c.get();
  // The after file is little-endian without a mark; the before files are big-endian. Only the
  // second, which opens with a byte order mark and spreads é over a line end before a line
  // comment, matches, so it moves to slot 0.
  const std::u16string head = u"void f(int \u00E9) /* (x) */\n";
  write_file(0, "u.c", utf16(head + u"{\n}\n", false));
  module_rec* after = add(0, "u.c", "f");
  after->is_utf16 = 1;
  // range_length counts bytes: two for each unit.
  after->range_length = static_cast<std::uint32_t>(head.size() * 2);
  const std::u16string heads[] = {u"void f(int \u00E8)\n", u"\uFEFFvoid f(int\n \u00E9)  // y\n"};
  module_rec* list[2];
  for (int i = 0; i < 2; ++i) {
    const std::string file = "b" + std::to_string(i) + ".c";
    write_file(1, file, utf16(heads[i] + u"{\n}\n", true));
    list[i] = add(1, file, "f");
    list[i]->is_utf16 = 1;
    list[i]->text_encoding = kUtf16Big;
    list[i]->range_length = static_cast<std::uint32_t>(heads[i].size() * 2);
  }
  module_rec* second = list[1];
  int last = -1;
  EXPECT_EQ(cmp_param_check(after, list, 2, &last, &g_sys_settings, &g_lang_defs[0], conv_), 1);
  EXPECT_EQ(list[0], second);
  EXPECT_EQ(last, 1);
}

TEST_F(HeadText, NamesComeInTheInternalEncoding) {
  struct encoding_case {
    const char* what;
    std::string head;  // the file: head, then body
    std::string body;
    int is_utf16;
    int encoding;
  };
  // name is the CP932 text every case must yield, whatever encoding the file uses.
  const std::string name = platform::utf8_to_cp932("void 関数(int a)");
  auto utf16 = [](const std::string& cp932, bool big, bool bom) {
    // Only the head gets a byte order mark, and range_length covers the head with its mark.
    std::string bytes = bom ? (big ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char16_t c : platform::cp932_to_utf16(cp932)) {
      const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
      bytes += big ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
  };
  const std::vector<encoding_case> cases = {
      {"Shift_JIS", name + "\n", "{\n}\n", 0, kEncodingSjis},
      {"UTF-8", "void 関数(int a)\n", "{\n}\n", 0, kEncodingUtf8},
      {"EUC-JP", conv_.SJisToEuc(name) + "\n", "{\n}\n", 0, kEncodingEuc},
      {"ISO-2022-JP", conv_.SJisToJis(name) + "\n", "{\n}\n", 0, kEncodingJis},
      {"UTF-16LE", utf16(name + "\n", false, true), utf16("{\n}\n", false, false), 1, kUtf16Little},
      {"UTF-16BE", utf16(name + "\n", true, true), utf16("{\n}\n", true, false), 1, kUtf16Big},
  };
  for (const encoding_case& c : cases) {
    // Each round rewrites e.c on side 1 and appends a new record for it.
    write_file(1, "e.c", c.head + c.body);
    module_rec* r = add(1, "e.c", "f");
    r->is_utf16 = static_cast<std::uint8_t>(c.is_utf16);
    r->text_encoding = static_cast<std::uint8_t>(c.encoding);
    r->range_length = static_cast<std::uint32_t>(c.head.size());
    EXPECT_EQ(modpara_get(r, 1, &g_sys_settings, &g_lang_defs[0], conv_, 256), 0);
    EXPECT_EQ(std::string(r->module_name), name) << c.what;
  }
  // A UTF-16 head and a byte head with the same parameters pass.
  write_file(0, "e.c", name + "\n{\n}\n");
  module_rec* after = add(0, "e.c", "f");
  after->text_encoding = kEncodingSjis;
  after->range_length = static_cast<std::uint32_t>(name.size() + 1);
  // The last before record is the one from the UTF-16BE round, so a Shift_JIS head is compared
  // with a UTF-16 one.
  module_rec* utf16_before = &g_before_records[g_before_count - 1];
  module_rec* list[] = {utf16_before};
  int last = -1;
  EXPECT_EQ(cmp_param_check(after, list, 1, &last, &g_sys_settings, &g_lang_defs[0], conv_), 1);
}

TEST_F(HeadText, ModparaGetAndGet2) {
  g_sys_settings.logmode = 1;
  write_file(1, "m.c", "static int\n  handler ( void )  \n{\n}\n");
  module_rec* r = add_head(1, "m.c", "handler", "static int");
  // The head's two lines join without a separator and edge blanks go, giving "static int handler (
  // void )".
  EXPECT_EQ(modpara_get(r, 1, &g_sys_settings, &g_lang_defs[0], conv_, 256), 0);
  EXPECT_STREQ(r->module_name, "static int handler ( void )");
  // The size bounds the name; the other side's file does not exist.
  copy_cut(r->module_name, "handler");
  // A size of 7 leaves 6 bytes for the name: "static".
  EXPECT_EQ(modpara_get(r, 1, &g_sys_settings, &g_lang_defs[0], conv_, 7), 0);
  EXPECT_STREQ(r->module_name, "static");
  // Side 0 has no m.c, so the name stays as it was and error 7 is logged.
  EXPECT_EQ(modpara_get(r, 0, &g_sys_settings, &g_lang_defs[0], conv_, 256), 0);
  EXPECT_STREQ(r->module_name, "static");
  EXPECT_NE(log_text().find("make compare table parameter check malloc Error 7,modpara_get,static"),
            std::string::npos);

  // modpara_get2: short names as they are, names cut at 255 bytes from the head.
  char out[1024];
  // 253 bytes come back as they are; at 254 bytes the name is read again from the head, while the
  // record keeps its own name.
  copy_cut(r->module_name, std::string(253, 'n').c_str());
  EXPECT_EQ(modpara_get2(r, 1, &g_sys_settings, &g_lang_defs[0], conv_, sizeof out, out), 0);
  EXPECT_EQ(std::string(out), std::string(253, 'n'));
  copy_cut(r->module_name, std::string(254, 'n').c_str());
  EXPECT_EQ(modpara_get2(r, 1, &g_sys_settings, &g_lang_defs[0], conv_, sizeof out, out), 0);
  EXPECT_STREQ(out, "static int handler ( void )");
  EXPECT_EQ(std::strlen(r->module_name), 254u);  // the record keeps its name
  // Side 0 still has no file, so the record's 254-byte name is returned and the error is logged.
  EXPECT_EQ(modpara_get2(r, 0, &g_sys_settings, &g_lang_defs[0], conv_, sizeof out, out), 0);
  EXPECT_EQ(std::string(out), std::string(254, 'n'));
  EXPECT_NE(log_text().find("Error 7,modpara_get2,"), std::string::npos);
  // A size of 10 leaves 9 bytes of the name and the terminator.
  EXPECT_EQ(modpara_get2(r, 0, &g_sys_settings, &g_lang_defs[0], conv_, 10, out), 0);
  EXPECT_EQ(std::string(out), std::string(9, 'n'));
}

}  // namespace

namespace {

TEST_F(HeadText, ReaderOfTheResultLists) {
  write_file(0, "r.c", "long\nvery_long_name(int a)\n{\n}\n");
  // The 254-byte name makes the reader fall back to the head lines "long" and "very_long_name(int
  // a)", joined without a separator.
  module_rec* r = add_head(0, "r.c", std::string(254, 'v'), "long");
  // set_head_text_names returns the reader in use, which is put back at the end so other tests
  // keep it.
  HeadTextNames* previous = set_head_text_names(&compare_head_text_names());
  char out[kReportNameSize];
  head_text_names().report_name(*r, 0, nullptr, out, sizeof out);
  EXPECT_STREQ(out, "longvery_long_name(int a)");
  head_text_names().rename_from_head(*r, 0, &conv_);
  EXPECT_STREQ(r->module_name, "longvery_long_name(int a)");
  set_head_text_names(previous);
}

}  // namespace
