// The folder distance between an after-change and a before-change file: how
// many folder levels, counted from the two sides' common base folders,
// differ or exist on one side only. The comparison table prefers the
// candidate in the nearest folder and refuses candidates farther than the
// setting [PATHCNT] allows.
#pragma once

#include <string>
#include <vector>

// Distance for a path that is empty once its base folder is cut off.
constexpr int kNoPathDistance = 523;

// path_a is an after-change record's path (joined to the after root), path_b
// a before-change one (joined to the before root); each loses as many
// leading bytes as its side's base folder has. Folder and file names are
// compared as characters, ignoring ASCII case. *names_differ becomes 1 when
// the file names differ, else 0; *depth the level (1 for the first folder
// below the base) of the last folder that differs, 0 when the folders are
// the same. Returns the number of differing folder levels, or
// kNoPathDistance (names_differ 1, depth 0) when either path is empty.
int path_distance(const char* path_a, const char* path_b, int* names_differ, int* depth);

// ---- the pieces that path_distance compares ----

// A path cut into its folder names and file name, each as UTF-16 with ASCII
// letters folded to upper case, so that two names are equal exactly when
// path_distance takes them as the same.
struct path_parts {
  bool empty = true;  // nothing left once the base folder was cut off
  std::u16string file;
  std::vector<std::u16string> folders;
};

// The parts of a record's path on the side (0 after, 1 before): joined to
// the side's root and cut by the side's base folder.
path_parts split_record_path(int side, const char* path);

// The distance between two paths already split, with the outputs of
// path_distance. Folder and file names are compared through eq(a, b), which
// takes two names (or, in the index, their interned numbers).
template <typename Name, typename Eq>
int parts_distance(bool empty_a, const Name& file_a, const std::vector<Name>& folders_a, bool empty_b,
                   const Name& file_b, const std::vector<Name>& folders_b, Eq eq, int* names_differ,
                   int* depth) {
  *names_differ = 1;
  *depth = 0;
  if (empty_a || empty_b) return kNoPathDistance;
  *names_differ = eq(file_a, file_b) ? 0 : 1;
  int distance = 0;
  const std::size_t levels = folders_a.size() > folders_b.size() ? folders_a.size() : folders_b.size();
  for (std::size_t i = 0; i < levels; ++i) {
    if (i < folders_a.size() && i < folders_b.size() && eq(folders_a[i], folders_b[i])) continue;
    ++distance;
    *depth = static_cast<int>(i + 1);
  }
  return distance;
}
