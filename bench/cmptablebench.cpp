// Measures the comparison table build on generated records: a tree of M
// modules (default 20,000) in M/10 files over nested folders, as the before
// side, and an after side with renamed root folders, moved files (some one
// folder away, some farther), renamed modules, deleted and new files. Half of
// the files hold a class whose modules belong to it; every file has
// stretches outside modules and the common names init, run and cleanup.
// Heads are not on disk, so parameter checks read nothing.
//
//   cmptablebench [modules] [--scan]
//
// Builds the table by module and then by file (one record per file) with the
// candidate index; --scan also builds both by testing every before record
// for every after record, for comparison (slow for large trees).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "config/fixed_text.h"
#include "config/path_join.h"
#include "config/settings_block.h"
#include "engine/compare/base_folder.h"
#include "engine/compare/compare_table.h"
#include "engine/count/code_conversion.h"
#include "results/result_store.h"

namespace {

constexpr int kModulesPerFile = 10;

struct module_spec {
  std::string name;
  bool in_class;
};

struct file_spec {
  std::string folder;
  std::string name;
  bool has_class;
  std::vector<module_spec> modules;  // after the "Out of module" and class records
};

std::deque<std::string> g_texts;  // paths of the records (stable addresses)

std::vector<file_spec> before_tree(int files, std::mt19937& rng) {
  std::vector<file_spec> tree;
  std::set<std::string> used;
  for (int f = 0; static_cast<int>(tree.size()) < files; ++f) {
    file_spec unit;
    unit.folder = "pkg" + std::to_string(f % 23) + "/part" + std::to_string((f / 23) % 9);
    if (f % 3 == 0) unit.folder += "/deep" + std::to_string(f % 7);
    unit.name = "unit" + std::to_string(f % 600) + ".c";
    if (!used.insert(unit.folder + "/" + unit.name).second) continue;
    unit.has_class = rng() % 2 == 0;
    static const char* kCommon[] = {"init", "run", "cleanup"};
    for (int k = 0; k < kModulesPerFile - 2; ++k) {
      module_spec m;
      m.name = k < 3 ? kCommon[k] : "fn" + std::to_string(f) + "_" + std::to_string(k);
      m.in_class = unit.has_class && k % 2 == 1;
      unit.modules.push_back(m);
    }
    tree.push_back(unit);
  }
  return tree;
}

std::vector<file_spec> after_tree(const std::vector<file_spec>& before, std::mt19937& rng) {
  std::vector<file_spec> tree;
  for (const file_spec& b : before) {
    const unsigned r = rng() % 100;
    if (r < 2) continue;  // deleted file
    file_spec a = b;
    if (r < 5) a.folder = "moved/" + a.folder;                     // far away
    else if (r < 8) a.folder += "x";                                 // one folder away
    for (module_spec& m : a.modules)
      if (m.name.rfind("fn", 0) == 0 && rng() % 10 == 0) m.name += "_v2";
    tree.push_back(a);
    if (r >= 98) {  // a new file beside it
      file_spec n = b;
      n.name = "new_" + n.name;
      tree.push_back(n);
    }
  }
  return tree;
}

// Fills one side's records; by_module 0 gives one record per file.
void fill(int side, const std::vector<file_spec>& tree, bool by_module) {
  module_rec* records = side == 0 ? g_after_records : g_before_records;
  std::int32_t& count = side == 0 ? g_after_count : g_before_count;
  count = 0;
  for (const file_spec& f : tree) {
    const char* path = g_texts.emplace_back(f.folder + "/" + f.name).c_str();
    auto add = [&](const std::string& name, const char* class_entry) -> module_rec* {
      if (count >= g_record_capacity) return nullptr;
      module_rec& r = records[count++];
      std::memset(&r, 0, sizeof r);
      r.path = path;
      r.class_entry = class_entry;
      copy_cut(r.module_name, name.c_str());
      return &r;
    };
    if (!by_module) {
      add("", nullptr);
      continue;
    }
    add("Out of module", nullptr);
    const char* class_entry = nullptr;
    if (f.has_class) {
      module_rec* c = add("class C" + f.name, nullptr);
      if (c) class_entry = c->module_name;
    }
    int stretch = 1;
    for (const module_spec& m : f.modules) {
      add(m.name, m.in_class ? class_entry : nullptr);
      if (m.name == "run") add("Out of module" + std::to_string(stretch++), nullptr);
    }
  }
}

struct outcome {
  double ms;
  int rows, paired, added, deleted;
};

outcome build(bool use_index) {
  cmp_index_enable(use_index);
  for (int i = 0; i < g_after_count; ++i) {
    g_after_records[i].paired = 0;
    g_after_records[i].cmp_distance = 0;
  }
  for (int j = 0; j < g_before_count; ++j) {
    g_before_records[j].paired = 0;
    g_before_records[j].cmp_distance = 0;
  }
  namerule_list rules;
  DEdEvar conv;
  const auto t0 = std::chrono::steady_clock::now();
  make_compare_table(nullptr, rules, conv);
  const auto t1 = std::chrono::steady_clock::now();
  outcome o{std::chrono::duration<double, std::milli>(t1 - t0).count(), g_pair_count, 0, 0, 0};
  for (int r = 0; r < g_pair_count; ++r) {
    const pair_rec& p = g_compare_pairs_tbl[r];
    if (p.after_rec && p.before_rec) ++o.paired;
    else if (p.after_rec) ++o.added;
    else ++o.deleted;
  }
  return o;
}

void report(const char* what, const outcome& o) {
  std::printf("%-28s %9.1f ms   rows %6d  paired %6d  new %5d  deleted %5d\n", what, o.ms, o.rows, o.paired,
              o.added, o.deleted);
}

}  // namespace

int main(int argc, char** argv) {
  int modules = 20000;
  bool scan = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scan") == 0) scan = true;
    else modules = std::atoi(argv[i]);
  }
  if (modules < kModulesPerFile) modules = kModulesPerFile;

  g_sys_settings.lcntknd = 1;
  g_sys_settings.pathcnt = 1;
  g_sys_settings.delimit = 2;
  g_sys_settings.mdcutmax = modules * 2;
  if (result_alloc() != 0) {
    std::fprintf(stderr, "cannot allocate the result arrays\n");
    return 1;
  }
  copy_cut(g_after_root, "/bench/release-2/src");
  copy_cut(g_before_root, "/bench/release-1/source");
  basefolder_add(0, g_after_root);
  basefolder_add(1, g_before_root);

  std::mt19937 rng(20240611);
  const std::vector<file_spec> before = before_tree(modules / kModulesPerFile, rng);
  const std::vector<file_spec> after = after_tree(before, rng);

  for (int by_module = 1; by_module >= 0; --by_module) {
    g_sys_settings.lcntknd = by_module;
    fill(0, after, by_module != 0);
    fill(1, before, by_module != 0);
    std::printf("%s: %d after records, %d before records\n", by_module ? "by module" : "by file", g_after_count,
                g_before_count);
    report("  index", build(true));
    if (scan) report("  full scan", build(false));
  }
  result_free();
  return 0;
}
