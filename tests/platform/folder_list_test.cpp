// Folder listing: entry kinds, names converted to CP932 (and marked when they
// do not convert), wildcard matching as the Windows file functions match.
#include "platform/folder_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "test_support.h"

namespace {

TEST(FolderList, EntriesWithKindsAndConvertedNames) {
  test::ScratchDir dir;
  test::write_bytes(dir.file("a.c"), "x");
  test::write_bytes(dir.file("\xE6\x97\xA5.c"), "x");      // U+65E5: CP932 93 FA
  test::write_bytes(dir.file("\xED\x95\x9C.c"), "x");      // U+D55C: no CP932 form
  std::filesystem::create_directories(dir.file("sub"));
  // A symlink whose target does not exist is still listed, but as kind other rather than file.
  std::filesystem::create_symlink(dir.file("nowhere"), dir.file("broken"));
  std::vector<platform::folder_entry> entries;
  ASSERT_EQ(platform::read_folder(dir.path().c_str(), entries), 0);
  // Five entries means the three files, sub and broken, with "." and ".." left out.
  ASSERT_EQ(entries.size(), 5u);
  auto find = [&](const std::string& name) {
    return *std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == name; });
  };
  EXPECT_EQ(find("a.c").kind, platform::entry_kind::file);
  EXPECT_EQ(find("sub").kind, platform::entry_kind::folder);
  EXPECT_EQ(find("broken").kind, platform::entry_kind::other);
  EXPECT_TRUE(find("\x93\xFA.c").lossless);
  // A name with no CP932 form comes back with a question mark in place of the character and
  // lossless false.
  EXPECT_FALSE(find("?.c").lossless);
  // A failed read gives -1 and empties the vector, although it still held the five entries from
  // the call before.
  EXPECT_EQ(platform::read_folder(dir.file("none").c_str(), entries), -1);
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(platform::path_kind(dir.file("none").c_str()), platform::entry_kind::missing);
  EXPECT_EQ(platform::path_kind(dir.path().c_str()), platform::entry_kind::folder);
}

TEST(FolderList, WildcardMatching) {
  // The cases show matching that ignores case, a question mark that takes a whole two-byte CP932
  // character, a star that matches nothing and leading dots, and brackets taken as plain
  // characters.
  struct {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"a.c", "*.c", true},       {"a.C", "*.c", true},      {"ab.cpp", "*.c", false},
      {"a.c", "?.c", true},       {"ab.c", "?.c", false},    {"\x93\xFA.c", "?.c", true},
      {"a.c", "a.c", true},       {"abc", "a*c", true},      {"ac", "a*c", true},
      {"a", "*", true},           {"", "*", true},           {".hidden", "*", true},
      {"x[1].c", "x[1].c", true}, {"\x93\xFA.c", "\x93\xFB.c", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::wildcard_match(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
  test::ScratchDir dir;
  test::write_bytes(dir.file("one.c"), "x");
  test::write_bytes(dir.file("two.h"), "x");
  std::vector<platform::folder_entry> found;
  // An upper-case pattern still finds the lower-case file, and the name comes back as it is
  // stored.
  ASSERT_EQ(platform::match_files(dir.path().c_str(), "*.C", found), 0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "one.c");
}

}  // namespace
