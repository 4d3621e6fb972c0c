/*
 * Tests path_distance, which compares the folder parts of two list rows after each side's base
 * folder is cut off. It reports how many folder levels differ and the deepest level that differs,
 * and flags whether the file names differ. ASCII case is ignored, while CP932 double-byte
 * characters are compared byte for byte. The base folders come from basefolder_add, which narrows
 * a side's base to the folder that all the added paths share, and are read with basefolder_get.
 * Sides 0 and 1 are kept apart, and any other side is refused.
 */
#include "engine/compare/path_distance.h"

#include <string>
#include <vector>

#include "compare_fixture.h"
#include "platform/codepage.h"

namespace {

using PathDistance = test::TableFixture;

struct distance_case {
  std::string after, before;
  int distance, names_differ, depth;
};

// Paths are list rows under the roots <scratch>/new and <scratch>/old, which
// are the base folders.
TEST_F(PathDistance, CountsDifferingFolderLevelsBelowTheBases) {
  // The trailing byte of a double-byte character must not be folded like an ASCII letter, or these
  // two distinct characters would compare equal.
  const std::string a = platform::utf8_to_cp932("ア");   // 83 41
  const std::string dzi = platform::utf8_to_cp932("ヂ");  // 83 61: differs from ア only by ASCII case of a byte
  // depth is the deepest differing level counted from 1. For "a/b/c/f.c" against "a/f.c", level 1
  // is equal and levels 2 and 3 have no partner, so the distance is 2 and the depth 3.
  const std::vector<distance_case> cases = {
      {"a.c", "a.c", 0, 0, 0},
      {"src/a.c", "src/b.c", 0, 1, 0},
      {"src/a.c", "lib/a.c", 1, 0, 1},
      {"x/y/a.c", "x/z/a.c", 1, 0, 2},
      {"x/y/a.c", "p/y/a.c", 1, 0, 1},
      {"x/y/a.c", "p/q/a.c", 2, 0, 2},
      {"a/b/c/f.c", "a/f.c", 2, 0, 3},
      {"f.c", "a/b/f.c", 2, 0, 2},
      {"SRC/Sub/A.C", "src/sub/a.c", 0, 0, 0},
      {"src/a.c", "src/a.cc", 0, 1, 0},
      {a + "/f.c", a + "/f.c", 0, 0, 0},
      {a + "/f.c", dzi + "/f.c", 1, 0, 1},
      {"d/" + a + ".c", "d/" + dzi + ".c", 0, 1, 0},
  };
  for (const distance_case& c : cases) {
    // Starting the outputs at -1 catches a call that leaves them unwritten.
    int names_differ = -1;
    int depth = -1;
    EXPECT_EQ(path_distance(c.after.c_str(), c.before.c_str(), &names_differ, &depth), c.distance)
        << c.after << " " << c.before;
    EXPECT_EQ(names_differ, c.names_differ) << c.after << " " << c.before;
    EXPECT_EQ(depth, c.depth) << c.after << " " << c.before;
  }
}

// With the roots empty, the rows are whole paths and only the base folders are cut off, so
// "/data/v2/src/a.c" against "/data/v1/src/a.c" compares "src/a.c" with itself.
TEST_F(PathDistance, PathsWithoutRootsAndPathsThatEndAtTheBase) {
  g_after_root[0] = '\0';
  g_before_root[0] = '\0';
  basefolder_clear(0);
  basefolder_clear(1);
  basefolder_add(0, "/data/v2");
  basefolder_add(1, "/data/v1");
  int names_differ = -1;
  int depth = -1;
  EXPECT_EQ(path_distance("/data/v2/src/a.c", "/data/v1/src/a.c", &names_differ, &depth), 0);
  EXPECT_EQ(names_differ, 0);
  // Nothing left once the base is cut off (or shorter than the base).
  for (const char* after : {"/data/v2", "/data"}) {
    EXPECT_EQ(path_distance(after, "/data/v1/a.c", &names_differ, &depth), kNoPathDistance) << after;
    EXPECT_EQ(names_differ, 1);
    EXPECT_EQ(depth, 0);
  }
  // No base folders: whole paths are compared.
  basefolder_clear(0);
  basefolder_clear(1);
  // Without bases, "data" matches and "v2" against "v1" differs at level 2, giving distance 1 and
  // depth 2.
  EXPECT_EQ(path_distance("/data/v2/src/a.c", "/data/v1/src/a.c", &names_differ, &depth), 1);
  EXPECT_EQ(depth, 2);
}

struct base_case {
  std::vector<std::string> folders;
  std::string base;
};

TEST_F(PathDistance, BaseFolderNarrowsToTheCommonFolder) {
  const std::string long_folder = "/" + std::string(600, 'x');
  // The base is cut back only at a "/" and is kept without a trailing "/". It is also capped at
  // 521 bytes.
  const std::vector<base_case> cases = {
      {{"/a/b/c"}, "/a/b/c"},
      {{"/a/b/c", "/a/b/d"}, "/a/b"},
      {{"/a/b/c", "/a/b"}, "/a/b"},
      {{"/a/b", "/a/b/c"}, "/a/b"},
      {{"/a/b", "/a/bc"}, "/a"},
      {{"/a/bc", "/a/b"}, "/a"},
      {{"/a/b", "/a/b/"}, "/a/b"},
      {{"/a/b/", "/a/b/c"}, "/a/b"},
      {{"/a/b/c", "/a/b/c"}, "/a/b/c"},
      {{"/a/b/c", "/a/x/c", "/a/b"}, "/a"},
      {{"/a", "/b"}, ""},        // only the root in common: set and empty
      {{"/a", "/b", "/a"}, ""},  // and it stays so
      {{"abc", "abd"}, "abc"},   // no separator before the difference
      {{long_folder}, long_folder.substr(0, 521)},
  };
  for (const base_case& c : cases) {
    basefolder_clear(0);
    for (const std::string& f : c.folders) EXPECT_EQ(basefolder_add(0, f.c_str()), 0);
    EXPECT_EQ(std::string(basefolder_get(0)), c.base) << c.folders.back();
    // length follows the stored text. set becomes 1 after any add, even when nothing is left in
    // common.
    EXPECT_EQ(g_base_folders[0].length, static_cast<int>(c.base.size()));
    EXPECT_EQ(g_base_folders[0].set, 1);
  }
  // The sides are separate; other sides are refused.
  basefolder_clear(0);
  basefolder_clear(1);
  basefolder_add(1, "/before/x");
  EXPECT_STREQ(basefolder_get(0), "");
  EXPECT_EQ(g_base_folders[0].set, 0);
  EXPECT_STREQ(basefolder_get(1), "/before/x");
  EXPECT_EQ(basefolder_add(2, "/a"), -1);
  EXPECT_EQ(basefolder_add(-1, "/a"), -1);
  EXPECT_EQ(basefolder_get(2), nullptr);
  EXPECT_EQ(basefolder_clear(2), -1);
  EXPECT_EQ(basefolder_clear(1), 0);
  EXPECT_EQ(g_base_folders[1].set, 0);
  EXPECT_EQ(g_base_folders[1].length, 0);
}

}  // namespace
