/*
 * Checks the platform file layer against real files in a scratch folder. Text-mode writes turn
 * each LF into CRLF, text reads turn CRLF back and keep a lone CR, and opening by name refuses
 * folders, empty paths, devices and FIFOs. make_folders builds whole parent chains, CP932 paths
 * are converted to UTF-8 before they reach the file system, last_write_time leaves its output
 * alone on failure, and create_temp_file makes a prefixed, owner-only file and leaves nothing
 * behind when it fails. Each test makes its own ScratchDir, so the tests share no state.
 */
#include "platform/file_io.h"

#include "platform/codepage.h"
#include "platform/system.h"
#include "test_support.h"

#include <sys/stat.h>

namespace {

TEST(TextMode, WriteTurnsLfIntoCrLfAndReadTurnsItBack) {
  test::ScratchDir dir;
  std::string path = dir.file("t.txt");
  std::FILE* f = platform::open_file(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // The expected 6 is the length of the text handed in, although 8 bytes reach the file once the
  // two LFs become CRLF.
  EXPECT_EQ(platform::text_puts(f, "a\nb\rc\n"), 6);
  EXPECT_GT(platform::text_printf(f, "%d\n", 42), 0);
  EXPECT_EQ(platform::close_file(f), 0);
  EXPECT_EQ(test::read_bytes(path), "a\r\nb\rc\r\n42\r\n");

  f = platform::open_file(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char buf[16];
  ASSERT_NE(platform::text_gets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "a\n");
  ASSERT_NE(platform::text_gets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "b\rc\n");  // a lone CR stays inside the line
  // A size of 3 leaves room for two characters and the terminator, so "42" comes back and its line
  // end is left for the next call.
  ASSERT_NE(platform::text_gets(buf, 3, f), nullptr);
  EXPECT_STREQ(buf, "42");  // cut at size - 1, like fgets
  ASSERT_NE(platform::text_gets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "\n");
  // Once every line has been read, the end of file gives nullptr.
  EXPECT_EQ(platform::text_gets(buf, sizeof buf, f), nullptr);
  platform::close_file(f);
}

// A CR with no LF after it at the end of the file is kept, not dropped as half of a CRLF.
TEST(TextMode, CrAtEndOfFileStays) {
  test::ScratchDir dir;
  std::string path = dir.file("t.txt");
  test::write_bytes(path, "x\r");
  std::FILE* f = platform::open_file(path.c_str(), "r");
  char buf[16];
  ASSERT_NE(platform::text_gets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, "x\r");
  platform::close_file(f);
}

TEST(Files, FoldersAreNotOpenedAsFiles) {
  test::ScratchDir dir;
  EXPECT_EQ(platform::open_file(dir.path().c_str(), "rb"), nullptr);
  EXPECT_EQ(platform::open_file(dir.path().c_str(), "r"), nullptr);
  // An empty path fails like a folder does.
  EXPECT_EQ(platform::open_file("", "rb"), nullptr);
  EXPECT_EQ(platform::folder_exists(dir.path().c_str()), 1);
  // file_exists gives 0 for a folder even though folder_exists gives 1.
  EXPECT_EQ(platform::file_exists(dir.path().c_str()), 0);
}

// A file read by name is a regular file: a device that never ends and a
// FIFO that would block are not opened (and the open returns at once).
TEST(Files, OnlyRegularFilesAreOpenedForReading) {
  test::ScratchDir dir;
  const std::string fifo = dir.file("fifo");
  // Opening a FIFO for reading would normally wait for a writer, so a hang here would show that
  // the open blocked.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/null"), fifo}) {
    EXPECT_EQ(platform::open_file(path.c_str(), "r"), nullptr) << path;
    EXPECT_EQ(platform::open_file(path.c_str(), "rb"), nullptr) << path;
  }
  test::write_bytes(dir.file("f.txt"), "a\r\nb");
  std::FILE* f = platform::open_file(dir.file("f.txt").c_str(), "r");
  ASSERT_NE(f, nullptr);
  char line[8];
  ASSERT_NE(platform::text_gets(line, sizeof line, f), nullptr);  // reads block as usual
  EXPECT_STREQ(line, "a\n");
  platform::close_file(f);
}

TEST(Files, MakeFoldersCreatesParents) {
  test::ScratchDir dir;
  std::string deep = dir.file("a/b/c");
  EXPECT_EQ(platform::make_folders(deep.c_str()), 0);
  EXPECT_EQ(platform::folder_exists(deep.c_str()), 1);
  test::write_bytes(dir.file("f"), "x");
  // A parent path that is a regular file cannot become a folder, so make_folders gives -1.
  EXPECT_EQ(platform::make_folders(dir.file("f/g").c_str()), -1);
}

TEST(Files, Cp932PathsReachTheFileSystemAsUtf8) {
  test::ScratchDir dir;
  std::string utf8_name = dir.file("\xE8\xA1\xA8.txt");  // U+8868, 0x95 0x5C in CP932
  test::write_bytes(utf8_name, "abc");
  std::string cp932 = platform::utf8_to_cp932(utf8_name);
  EXPECT_NE(cp932.find("\x95\x5C"), std::string::npos);
  // The path now holds CP932 bytes, yet the 3-byte file is still found, so the path was converted
  // back before it reached the file system.
  EXPECT_EQ(platform::file_size_of(cp932.c_str()), 3);
  platform::file_time t{};
  EXPECT_EQ(platform::last_write_time(cp932.c_str(), &t), 0);
  EXPECT_GT(t.high, 0u);
}

TEST(FileTime, MissingFileLeavesOutUntouched) {
  // The output is filled in beforehand so that any write on failure would show.
  platform::file_time t{7, 9};
  EXPECT_EQ(platform::last_write_time("/no/such/file", &t), -1);
  EXPECT_EQ(t.low, 7u);
  EXPECT_EQ(t.high, 9u);
}

TEST(TempFile, CreatesAFileWithThePrefix) {
  test::ScratchDir dir;
  char name[600];
  std::FILE* f = platform::create_temp_file(dir.path().c_str(), "pav", name, sizeof name);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fputs("data", f), 1);
  EXPECT_EQ(std::fclose(f), 0);
  EXPECT_EQ(std::string(name).rfind(dir.path() + "/pav", 0), 0u);
  EXPECT_EQ(test::read_bytes(name), "data");
  char tiny[8];
  // An 8-byte buffer cannot hold the folder path plus the prefix, so creation fails and the buffer
  // is left as an empty string.
  EXPECT_EQ(platform::create_temp_file(dir.path().c_str(), "pav", tiny, sizeof tiny), nullptr);
  EXPECT_STREQ(tiny, "");
  EXPECT_EQ(platform::create_temp_file("/no/such/folder", "pav", name, sizeof name), nullptr);
  // After both failed calls, only the one file created earlier is in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace

namespace {

// The static-analysis data file carries the user's settings: nobody else
// may read it, whatever the umask.
TEST(TempFile, IsPrivateToTheUser) {
  test::ScratchDir dir;
  char name[600];
  // With a zero umask the mode comes from create_temp_file alone; the old mask is put back
  // straight after so later code sees it unchanged.
  mode_t old = ::umask(0);
  std::FILE* f = platform::create_temp_file(dir.path().c_str(), "t", name, sizeof name);
  ::umask(old);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  struct stat st;
  ASSERT_EQ(::stat(name, &st), 0);
  // Masking with 0777 drops the file type and the special bits, leaving owner read and write only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
