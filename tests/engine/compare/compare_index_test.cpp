// The candidate index must give the table build exactly the result of testing
// every before record: the same rows, and the same pairing marks, distances
// and rewritten names on every record. Random record sets mix folders, file
// names in different case, overloads whose heads are read from files (so
// that parameter checks rename records, classes included, during the build),
// "Out of module" stretches, both compare modes and replacement rules.
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compare_fixture.h"

namespace {

class CompareIndex : public test::TableFixture {
 protected:
  // Files of both sides: each holds two heads with different parameters.
  void write_files() {
    for (const char* folder : kFolders)
      for (const char* file : kFiles)
        for (int side = 0; side < 2; ++side)
          write_file(side, std::string(folder) + file,
                     side == 0 ? "f(int a)\n{\n}\nf(long a)\n{\n}\n" : "f(long a)\n{\n}\nf(int a)\n{\n}\n");
  }

  // Fills both sides from the seed; the same seed gives the same records.
  void generate(unsigned seed) {
    ASSERT_EQ(result_alloc(), 0);
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    g_sys_settings.lcntknd = pick(5) != 0;
    g_sys_settings.mdcmpflg = pick(2);
    g_sys_settings.pathcnt = pick(3);
    g_sys_settings.fcmpmode = pick(2);
    g_sys_settings.delcmpmd = pick(2);
    g_sys_settings.striflg = pick(4) == 0;
    g_lang_defs[1].striflg = pick(2);
    for (int l = 0; l < 2; ++l) {
      g_lang_defs[l].clsjdg_count = 1;
      copy_cut(g_lang_defs[l].clsjdgs[0].name, "class");
      g_lang_defs[l].clsjdgs[0].kind = 1;
    }
    rules_.clear();
    if (pick(2) == 0) rules_ = {"1,0,Alpha,Beta", "2,1,gamma,G", "1,1,G,gamma", "2,0,Cls,Klass", "1,0,h,g,Klass"};
    g_namerule_count = static_cast<int>(rules_.size());

    for (int side = 0; side < 2; ++side) {
      const int files = 2 + pick(5);
      for (int f = 0; f < files; ++f) {
        const std::string path = std::string(kFolders[pick(4)]) + kFiles[pick(4)];
        const int lang = pick(2);
        const char* class_entry = nullptr;
        const int modules = 1 + pick(6);
        for (int m = 0; m < modules; ++m) {
          const int count = side == 0 ? g_after_count : g_before_count;
          if (count >= g_record_capacity) break;
          const int kind = pick(10);
          module_rec* r;
          if (kind == 0) {
            // A class record; later modules of the file may belong to it.
            r = add(side, path, pick(2) ? "class Cls" : "class Klass", nullptr);
            class_entry = pick(2) ? r->module_name : kFixedClasses[pick(3)];
          } else if (kind <= 3) {
            r = add(side, path, m == 0 ? "Out of module" : "Out of module" + std::to_string(m), nullptr);
          } else {
            r = add(side, path, kNames[pick(7)], pick(3) == 0 ? nullptr : class_entry);
          }
          r->lang_index = lang;
          const int head = pick(2);
          r->range_start = head == 0 ? 0 : 13;
          r->range_length = head == 0 ? 9 : 10;
        }
      }
    }
  }

  // Everything the build writes, as text.
  static std::string snapshot() {
    std::ostringstream s;
    s << rows() << "\n";
    for (int side = 0; side < 2; ++side) {
      const module_rec* records = side == 0 ? g_after_records : g_before_records;
      const int count = side == 0 ? g_after_count : g_before_count;
      for (int i = 0; i < count; ++i) {
        const module_rec& r = records[i];
        s << side << ":" << i << " " << int{r.paired} << " " << r.table_row << " " << r.cmp_distance << " "
          << r.module_name << "\n";
      }
    }
    return s.str();
  }

  static constexpr const char* kFolders[4] = {"", "src/", "lib/", "src/sub/"};
  static constexpr const char* kFiles[4] = {"a.c", "b.c", "A.C", "c.c"};
  static constexpr const char* kNames[7] = {"f", "F", "Alpha", "Beta", "gamma", "G", "h"};
  static constexpr const char* kFixedClasses[3] = {"class Cls", "class Klass", "class cls"};
};

TEST_F(CompareIndex, GivesTheResultOfTheFullScan) {
  write_files();
  int renamed = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    generate(seed);
    cmp_index_enable(false);
    ASSERT_EQ(build(), 0);
    const std::string scanned = snapshot();
    generate(seed);
    cmp_index_enable(true);
    ASSERT_EQ(build(), 0);
    const std::string indexed = snapshot();
    ASSERT_EQ(indexed, scanned) << "seed " << seed;
    if (scanned.find("f(") != std::string::npos) ++renamed;
  }
  // The parameter checks did rename records along the way.
  EXPECT_GT(renamed, 20);
}

// The candidate list holds the first 10000 candidates in array order. With
// one file name in 10001 folders, the after record in the last folder finds
// its own folder's record beyond the list and gets no partner ([PATHCNT] 0),
// while one in an early folder pairs with its own; the index must leave out
// what the list drops, for files, named modules and "Out of module" records.
TEST_F(CompareIndex, CandidatesBeyondTheListLimitAreLeftOut) {
  constexpr int kFolderCount = kMaxCandidates + 1;
  const std::string last = "d" + std::to_string(kFolderCount - 1) + "/a.c";
  struct unit_case {
    const char* name;
    int by_module;
    std::vector<const char*> modules;  // records per file
    std::string expected;              // rows of the two after files
  };
  const unit_case cases[] = {
      {"files", 0, {""}, "a0- a1-b5"},
      {"modules", 1, {"Out of module", "f"}, "a0- a1- a2-b10 a3-b11"},
  };
  for (const unit_case& c : cases) {
    result_free();
    g_sys_settings.mdcutmax = 2 * kFolderCount + 8;
    g_sys_settings.lcntknd = c.by_module;
    std::string snapshots[2];
    for (bool indexed : {false, true}) {
      ASSERT_EQ(result_alloc(), 0);
      after_list_clear();
      before_list_clear();
      for (const std::string& path : {last, std::string("d5/a.c")})
        for (const char* name : c.modules) add(0, path, name);
      for (int f = 0; f < kFolderCount; ++f)
        for (const char* name : c.modules) add(1, "d" + std::to_string(f) + "/a.c", name);
      cmp_index_enable(indexed);
      ASSERT_EQ(build(), 0);
      snapshots[indexed ? 1 : 0] = snapshot();
      EXPECT_EQ(rows().substr(0, c.expected.size()), c.expected) << c.name << (indexed ? " indexed" : " scanned");
      result_free();
    }
    EXPECT_EQ(snapshots[1], snapshots[0]) << c.name;
  }
  ASSERT_EQ(result_alloc(), 0);
}

}  // namespace
