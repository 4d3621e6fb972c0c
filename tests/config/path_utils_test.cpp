/*
 * Tests the path splitters, the trailing-separator strip and get_file_time. Each path function
 * writes into the caller's buffer and returns that buffer, and the buffer may be the input path
 * itself. A 0x5C byte that follows a Shift_JIS lead byte belongs to that character and is never a
 * separator.
 */
#include "config/text_utils.h"

#include <cstdio>
#include <string>

#include "test_support.h"

namespace {

TEST(PathParts, FolderAndFilePart) {
  struct Case {
    const char* path;
    const char* folder;
    const char* file;
  } cases[] = {
      {"/a/b.txt", "/a", "b.txt"},
      {"/b.txt", "/", "b.txt"},  // the root's separator stays
      {"b.txt", "", "b.txt"},
      {"", "", ""},
      {"/a/", "/a", ""},
      {"rel/dir/x", "rel/dir", "x"},
      {"/a//b", "/a//", "b"},  // a separator after another stays
      // 0x5C, the second byte of a double-byte character, is no separator.
      {"/d\x95\x5C/\x95\x5Cx", "/d\x95\x5C", "\x95\x5Cx"},
  };
  for (const Case& c : cases) {
    // 64 bytes hold every path in the table. The same buffer takes the folder part and then the
    // file part.
    char out[64];
    EXPECT_EQ(path_folder_part(c.path, out), out);
    EXPECT_STREQ(out, c.folder) << c.path;
    EXPECT_EQ(path_file_part(c.path, out), out);
    EXPECT_STREQ(out, c.file) << c.path;
  }
}

TEST(PathParts, OutMayBeThePath) {
  // The input and output are the same writable array, so each function must read the path before
  // it overwrites it.
  char path[] = "/x/y/z.c";
  EXPECT_STREQ(path_folder_part(path, path), "/x/y");
  char path2[] = "/x/y/z.c";
  EXPECT_STREQ(path_file_part(path2, path2), "z.c");
}

TEST(PathParts, StripTrailingSeparators) {
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"/dir//", "/dir"},
      {"/dir", "/dir"},
      {"/", "/"},
      {"///", "/"},
      {"", ""},
      {"rel/", "rel"},
      {"/d\x95\x5C", "/d\x95\x5C"},   // ends in a double-byte character
      {"/d\x95\x5C/", "/d\x95\x5C"},  // the separator after it goes
      {"/d\x81", "/d\x81"},           // a lead byte before the NUL
  };
  // The strip works in place, so each case is first copied into a writable buffer. The root
  // separator always stays, so even "///" becomes "/".
  for (const Case& c : cases) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s", c.path);
    EXPECT_EQ(strip_trailing_backslash(buf), buf);
    EXPECT_STREQ(buf, c.expected) << c.path;
  }
}

TEST(PathParts, FileTime) {
  test::ScratchDir dir;
  const std::string file = dir.file("f.txt");
  test::write_bytes(file, "x");
  // got starts non-zero, so a call that did not write it would fail the comparison.
  platform::file_time got{1, 2}, expected{};
  ASSERT_EQ(platform::last_write_time(file.c_str(), &expected), 0);
  EXPECT_EQ(get_file_time(file.c_str(), &got), 0);
  EXPECT_EQ(got, expected);

  // A failing call returns -1 and leaves the output as it was, both for a missing file and for a
  // folder.
  platform::file_time untouched{7, 9};
  EXPECT_EQ(get_file_time(dir.file("missing").c_str(), &untouched), -1);
  EXPECT_EQ(untouched, (platform::file_time{7, 9}));
  EXPECT_EQ(get_file_time(dir.path().c_str(), &untouched), -1);  // a folder
}

}  // namespace
