/*
 * Tests the key file readers. read_key_file_line splits a file into lines and drops LF or CR LF
 * ends. key_file_atoi reads a leading decimal number and clamps it, and key_find matches key lines
 * byte for byte. prm_read_int and prm_read_str each read one value line into the field a prm_rec
 * describes. A helper writes bytes to a scratch file and collects every line the reader returns
 * until it reports a nonzero result.
 */
#include "config/key_file.h"

#include <climits>
#include <string>
#include <vector>

#include "config/fixed_text.h"
#include "platform/file_io.h"
#include "test_support.h"

namespace {

// Every line that read_key_file_line delivers from the given file bytes.
std::vector<std::string> read_all_lines(const test::ScratchDir& dir, const std::string& bytes, int max_len) {
  const std::string path = dir.file("lines.txt");
  test::write_bytes(path, bytes);
  std::FILE* f = platform::open_file(path.c_str(), "r");
  EXPECT_NE(f, nullptr);
  std::vector<std::string> lines;
  // One byte more than max_len leaves room for the terminating NUL when a line is cut at the
  // limit.
  std::vector<char> buf(static_cast<std::size_t>(max_len) + 1);
  while (read_key_file_line(f, buf.data(), max_len) == 0) lines.emplace_back(buf.data());
  // After the last line, the failing call leaves an empty string in the buffer.
  EXPECT_EQ(buf[0], '\0');
  platform::close_file(f);
  return lines;
}

TEST(KeyFileLine, DropsLineEndsAndKeepsLoneCr) {
  test::ScratchDir dir;
  // A lone CR inside a line stays as data, and only LF (with any CR before it) ends a line. A
  // blank CR LF line gives an empty string, and a last line without a line end is still returned.
  EXPECT_EQ(read_all_lines(dir, "[DELIMIT]\r\n2\r\n\r\na\rb\nlast", kKeyFileLineMax),
            (std::vector<std::string>{"[DELIMIT]", "2", "", "a\rb", "last"}));
}

TEST(KeyFileLine, KeepsUpToTheLimitAndSkipsTheRestOfALongerLine) {
  test::ScratchDir dir;
  const std::string exact(kKeyFileLineMax, 'a');
  const std::string longer(kKeyFileLineMax + 40, 'b');
  // A line longer than the limit yields its first kKeyFileLineMax bytes. The rest up to the line
  // end is dropped rather than returned as a new line.
  EXPECT_EQ(read_all_lines(dir, exact + "\r\nnext\r\n" + longer + "\r\nafter\r\n", kKeyFileLineMax),
            (std::vector<std::string>{exact, "next", std::string(kKeyFileLineMax, 'b'), "after"}));
  // A CR LF pair that straddles the limit still ends the line.
  EXPECT_EQ(read_all_lines(dir, std::string(9, 'c') + "\r\nx\n", 10),
            (std::vector<std::string>{std::string(9, 'c'), "x"}));
  // A long last line without a line feed.
  EXPECT_EQ(read_all_lines(dir, "x\n" + std::string(30, 'd'), 10),
            (std::vector<std::string>{"x", std::string(10, 'd')}));
}

TEST(KeyFileLine, NulByteInsideALineDoesNotSwallowTheNextLine) {
  test::ScratchDir dir;
  // The bytes after the NUL are lost from the line, but the line still ends at its own CR LF, so
  // the next key line is read whole.
  EXPECT_EQ(read_all_lines(dir, std::string("ab\0cd\r\n[EDITOR]\r\n", 17), kKeyFileLineMax),
            (std::vector<std::string>{"ab", "[EDITOR]"}));
}

// Leading spaces and tabs are skipped and one sign is allowed. Digits stop at the first non-digit,
// and no digits gives 0. Values past 32 bits clamp to INT_MAX or INT_MIN, and a space between the
// sign and the digit gives 0.
TEST(KeyFileAtoi, LeadingDecimalInteger) {
  struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"12", 12},       {"  \t7", 7},     {"-3", -3},     {"+4", 4},         {"5x", 5},
      {"abc", 0},       {"", 0},          {"-", 0},       {"1000000", 1000000},
      {"99999999999", INT_MAX},           {"-99999999999", INT_MIN},       {"- 1", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(key_file_atoi(c.text), c.value) << c.text;
}

TEST(KeyFind, ExactByteComparison) {
  // key_find returns the index of the first row whose key equals the line exactly, or -1 when none
  // does. Case, missing brackets and a trailing space each prevent a match, and the count limits
  // the search to the first rows.
  const key_rec table[] = {{"[ONE]", prm_read_int}, {"[TWO]", prm_read_str}};
  EXPECT_EQ(key_find("[ONE]", table, 2), 0);
  EXPECT_EQ(key_find("[TWO]", table, 2), 1);
  EXPECT_EQ(key_find("[two]", table, 2), -1);
  EXPECT_EQ(key_find("TWO", table, 2), -1);
  EXPECT_EQ(key_find("[TWO] ", table, 2), -1);
  EXPECT_EQ(key_find("[TWO]", table, 1), -1);
}

TEST(PrmRead, IntegerAndTextHandlers) {
  test::ScratchDir dir;
  const std::string path = dir.file("v.txt");
  test::write_bytes(path, "4\r\n-1\r\n" + std::string(9, 't') + "\r\n" + std::string(10, 'u') + "\r\n");
  std::int32_t value = 99;
  char text[10] = "old";
  // Going by the checks below, the integer row gives the default 2 and accepts 0 to 4. The text
  // row passes the 10-byte buffer size.
  const prm_rec int_row{2, 0, 4, &value};
  const prm_rec text_row{0, 0, sizeof text, text};
  std::FILE* f = platform::open_file(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(prm_read_int(f, &int_row), 0);
  EXPECT_EQ(value, 4);
  EXPECT_EQ(prm_read_int(f, &int_row), 0);
  // The value -1 is out of the range 0 to 4, so the default is stored instead.
  EXPECT_EQ(value, 2);  // out of range: the default
  EXPECT_EQ(prm_read_str(f, &text_row), 0);
  EXPECT_EQ(std::string(text), std::string(9, 't'));
  EXPECT_EQ(prm_read_str(f, &text_row), 0);
  // Ten u's need eleven bytes with the NUL, so the value is rejected and the field is emptied
  // rather than cut.
  EXPECT_STREQ(text, "");  // too long for the buffer
  copy_cut(text, "old");
  value = 99;
  // At end of file both handlers still return 0 and reset their field: the integer to its default
  // and the text to empty.
  EXPECT_EQ(prm_read_int(f, &int_row), 0);  // end of file
  EXPECT_EQ(value, 2);
  EXPECT_EQ(prm_read_str(f, &text_row), 0);
  EXPECT_STREQ(text, "");
  platform::close_file(f);
}

}  // namespace
