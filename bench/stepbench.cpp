// Measures a whole step count, or a whole step compare of two trees, as the
// count and compare actions run them. The shipped default settings and
// language definitions are loaded from the program folder (this executable's
// folder). Each tree is listed by the main window's own registration of one
// chosen folder: every file under it whose extension a loaded definition
// serves (and that the definition does not exclude) becomes a row, relative
// to the folder, which becomes the side's root folder and base folder; a
// sub-folder that cannot be read adds nothing and the listing goes on; a
// link to a folder is not followed. Rows are in path order; how many paths
// were left out goes to stderr, and each that could not be read, is no
// regular file, a link or a name the program cannot hold is named there.
//
// count: the after-change list is cut into records (one per file, or by
// module with --module) and every record is counted. The time covers cutting
// and counting.
//
// compare: the after-change list (side 0) and the before-change list (side
// 1) are cut, the string-replacement rules are loaded (none with the shipped
// settings), the comparison table is built and every row is counted and
// compared. The time covers cutting, the table and the compare.
//
// sumcheck: the tree is counted twice, files whole and by module; for every
// file the sums of its module records must equal its whole-file counts
// (total, actual, empty), so that no line is counted twice or lost by the
// cutting. Each file that differs is printed; the exit code is 1 when any
// does.
//
// Usage: stepbench count DIR [--module] [--csv] [--report FILE]
//        stepbench compare AFTER BEFORE [--module] [--csv] [--table] [--report FILE]
//        stepbench sumcheck DIR
//   --module  works by module ([LCNTKND] 1)
//   --csv     first prints one line per record (count: path, module name,
//             total, actual, comment, empty) or per row (compare: after
//             path, before path, name, new, original, changed, re-used,
//             deleted)
//   --table   compare: stops after the comparison table (the rows get no
//             step counts); for timing the pairing alone
//   --report  after the run, marks every row as an auto-execution save does
//             and writes the CSV report of the run's unit (module or file)
//             to FILE with the program's report writers (not timed)
// The last line:
//   count:   files=N records=R total=T actual=A comment=C empty=E seconds=S peak_kb=K
//   compare: rows=N new=A original=B changed=C reused=D deleted=E seconds=S peak_kb=K
//   sumcheck: files=N records=R differing=D
// where K is the process's peak resident memory at the end of the run. The
// start-up (settings and definitions loaded), cut, count, table and
// compare times go to stderr. bench_tree.sh runs it over one tree.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/run_args.h"
#include "config/fixed_text.h"
#include "config/lang_def.h"
#include "config/path_join.h"
#include "config/settings_block.h"
#include "config/startup.h"
#include "config/sysext_load.h"
#include "config/text_utils.h"
#include "engine/compare/base_folder.h"
#include "engine/compare/compare_table.h"
#include "engine/compare/file_registration.h"
#include "engine/compare/name_rules.h"
#include "engine/compare/step_compare.h"
#include "engine/count/code_conversion.h"
#include "engine/count/module_cut.h"
#include "engine/count/source_file.h"
#include "engine/count/step_count.h"
#include "engine/count/stop_flag.h"
#include "platform/codepage.h"
#include "platform/progress.h"
#include "platform/system.h"
#include "results/factory_reset.h"
#include "results/marks.h"
#include "results/report_rules.h"
#include "results/report_save.h"
#include "results/result_store.h"

namespace {

using clock_type = std::chrono::steady_clock;

int usage() {
  std::fprintf(stderr,
               "usage: stepbench count DIR [--module] [--csv] [--report FILE]\n"
               "       stepbench compare AFTER BEFORE [--module] [--csv] [--table] [--report FILE]\n"
               "       stepbench sumcheck DIR\n");
  return 2;
}

double secs(clock_type::time_point a, clock_type::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Lists the folder as the side's file list with the program's own
// registration, as the main window lists one chosen folder with "Clear file
// list when folder selected" on and sub-folders included: the folder becomes
// the side's root and base folder, rows are the paths below it, in path
// order. What the listing left out (no serving definition, excluded, a name
// the program cannot hold) is counted on stderr. Returns false when the
// folder is not one or its name cannot be a root folder.
bool list_folder(int side, const char* dir, std::vector<std::string>& rows) {
  std::error_code ec;
  std::string folder = std::filesystem::absolute(dir, ec).lexically_normal().string();
  if (ec || !std::filesystem::is_directory(folder, ec)) {
    std::fprintf(stderr, "%s is not a folder\n", dir);
    return false;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  bool lossless = true;
  const std::string cp932 = platform::utf8_to_cp932(folder, &lossless);
  char path[kPathSize];
  if (!lossless || !copy_if_fits(path, kPathSize, cp932.c_str())) {
    std::fprintf(stderr, "the folder name %s cannot be a root folder\n", folder.c_str());
    return false;
  }
  g_sys_settings.foldclr = 1;
  g_sys_settings.subfflg = 0;
  set_stop(0);
  MemoryFileList list;
  std::vector<std::string> left_out, folders;
  std::vector<left_out_path> omitted;
  platform::NullProgress progress;
  registration_target target;
  target.side = side;
  target.list = &list;
  target.unregistered = &left_out;
  target.omitted = &omitted;
  target.folders = &folders;
  target.progress = &progress;
  basefolder_clear(side);
  if (register_path(path, 0, 1, target) != kAttrFolder) {
    std::fprintf(stderr, "%s is not a folder\n", dir);
    return false;
  }
  rows.clear();
  for (const MemoryFileList::row& r : list.rows) rows.push_back(r.path);
  std::sort(rows.begin(), rows.end());
  if (!left_out.empty())
    std::fprintf(stderr, "%s: %zu paths left out (no serving definition, excluded, or a name the program "
                 "cannot hold)\n", dir, left_out.size());
  for (const left_out_path& p : omitted)
    std::fprintf(stderr, "%s: left out %s (%s)\n", dir, platform::cp932_to_utf8(p.path).c_str(), omission_text(p.why));
  return true;
}

// Writes the report of the run as an auto-execution save would, every row
// marked. Returns 0, or 1 when the save failed (a partly written file is
// removed).
int write_report(bool compare, bool by_module, const char* file, DEdEvar& conv) {
  const int kind = by_module ? result_csv : file_result_csv;
  int result;
  if (compare) {
    mark_pair_by_kind(select_all);
    result = save_compare_report(kind, file, &conv, 1);
  } else {
    mark_all_mod();
    result = save_count_report(kind, file, &conv);
  }
  if (result == 0) return 0;
  report_save_failed(file, result, 1, nullptr);
  std::fprintf(stderr, "the report %s could not be written\n", file);
  return 1;
}

int run_count(const std::vector<std::string>& rows, bool csv, DEdEvar& conv) {
  platform::NullProgress progress;
  after_list_clear();
  const auto t0 = clock_type::now();
  const int cut_stopped = modcut_run(0, rows, progress, conv);
  const auto t1 = clock_type::now();
  const int stopped = cut_stopped != 0 ? cut_stopped : count_after(progress);
  const auto t2 = clock_type::now();
  std::fprintf(stderr, "cut %.3f s, count %.3f s\n", secs(t0, t1), secs(t1, t2));

  long long total = 0, actual = 0, empty = 0;
  for (int i = 0; i < g_after_count; ++i) {
    const module_rec& r = g_after_records[i];
    total += r.total_steps;
    actual += r.actual_steps;
    empty += r.empty_steps;
    if (csv)
      std::printf("%s,%s,%d,%d,%d,%d\n", r.path, r.module_name, r.total_steps, r.actual_steps,
                  r.total_steps - r.actual_steps - r.empty_steps, r.empty_steps);
  }
  std::printf("files=%zu records=%d total=%lld actual=%lld comment=%lld empty=%lld seconds=%.3f peak_kb=%lld\n",
              rows.size(), g_after_count, total, actual, total - actual - empty, empty, secs(t0, t2),
              platform::peak_memory_kb());
  return stopped;
}

// Cuts and counts the after-change list with the unit given; 0, or 1 when
// stopped.
int cut_and_count(const std::vector<std::string>& rows, bool by_module, DEdEvar& conv) {
  platform::NullProgress progress;
  after_list_clear();
  g_sys_settings.lcntknd = by_module ? 1 : 0;
  const int stopped = modcut_run(0, rows, progress, conv);
  return stopped != 0 ? stopped : count_after(progress);
}

int run_sumcheck(const std::vector<std::string>& rows, DEdEvar& conv) {
  struct steps {
    long long total = 0, actual = 0, empty = 0;
    bool operator!=(const steps& o) const { return total != o.total || actual != o.actual || empty != o.empty; }
  };
  // Records point at the row texts, so a row's index is found by its text.
  std::vector<steps> whole(rows.size()), modules(rows.size());
  auto row_of = [&rows](const char* path) {
    auto it = std::lower_bound(rows.begin(), rows.end(), std::string(path));
    return static_cast<std::size_t>(it - rows.begin());
  };
  auto add = [&](std::vector<steps>& to) {
    for (int i = 0; i < g_after_count; ++i) {
      const module_rec& r = g_after_records[i];
      steps& s = to[row_of(r.path)];
      s.total += r.total_steps;
      s.actual += r.actual_steps;
      s.empty += r.empty_steps;
    }
  };
  if (cut_and_count(rows, false, conv) != 0) return 1;
  add(whole);
  if (cut_and_count(rows, true, conv) != 0) return 1;
  add(modules);
  int differing = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!(whole[i] != modules[i])) continue;
    ++differing;
    std::printf("%s: whole %lld/%lld/%lld, by module %lld/%lld/%lld (total/actual/empty)\n", rows[i].c_str(),
                whole[i].total, whole[i].actual, whole[i].empty, modules[i].total, modules[i].actual,
                modules[i].empty);
  }
  std::printf("files=%zu records=%d differing=%d\n", rows.size(), g_after_count, differing);
  return differing > 0 ? 1 : 0;
}

int run_compare(const std::vector<std::string>& after_rows, const std::vector<std::string>& before_rows, bool csv,
                bool table_only, DEdEvar& conv) {
  platform::NullProgress progress;
  after_list_clear();
  before_list_clear();
  compare_table_clear();
  const auto t0 = clock_type::now();
  int code = modcut_run(0, after_rows, progress, conv);
  if (code == 0) code = modcut_run(1, before_rows, progress, conv);
  const auto t1 = clock_type::now();
  auto t2 = t1;
  if (code == 0) {
    namerule_list rules;
    if (namerule_load(rules) != 0) std::fprintf(stderr, "the string-replacement rules did not load\n");
    code = make_compare_table(&progress, rules, conv);
    namerule_clear();
    t2 = clock_type::now();
    if (code == 0 && !table_only) code = compare_pairs(progress, conv);
  }
  const auto t3 = clock_type::now();
  std::fprintf(stderr, "cut %.3f s (%d + %d records), table %.3f s, compare %.3f s\n", secs(t0, t1), g_after_count,
               g_before_count, secs(t1, t2), secs(t2, t3));

  long long sums[5] = {0, 0, 0, 0, 0};
  for (int i = 0; i < g_pair_count; ++i) {
    const pair_rec& p = g_compare_pairs_tbl[i];
    sums[0] += p.new_steps;
    sums[1] += p.original_steps;
    sums[2] += p.changed_steps;
    sums[3] += p.reused_steps;
    sums[4] += p.deleted_steps;
    if (csv) {
      const module_rec* named = p.after_rec != nullptr ? p.after_rec : p.before_rec;
      std::printf("%s,%s,%s,%d,%d,%d,%d,%d\n", p.after_rec != nullptr ? p.after_rec->path : "",
                  p.before_rec != nullptr ? p.before_rec->path : "", named != nullptr ? named->module_name : "",
                  p.new_steps, p.original_steps, p.changed_steps, p.reused_steps, p.deleted_steps);
    }
  }
  std::printf("rows=%d new=%lld original=%lld changed=%lld reused=%lld deleted=%lld seconds=%.3f peak_kb=%lld\n",
              g_pair_count, sums[0], sums[1], sums[2], sums[3], sums[4], secs(t0, t3), platform::peak_memory_kb());
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const auto started = clock_type::now();
  bench::run_args args;
  const bool sumcheck = argc == 3 && std::strcmp(argv[1], "sumcheck") == 0;
  if (!sumcheck && !bench::parse_run_args(argc, argv, args)) return usage();
  const bool compare = args.compare;
  const int first_option = sumcheck ? 3 : args.first_option;
  bool by_module = false, csv = false, table_only = false;
  const char* report = nullptr;
  for (int i = first_option; i < argc; ++i) {
    if (std::strcmp(argv[i], "--module") == 0)
      by_module = true;
    else if (std::strcmp(argv[i], "--csv") == 0)
      csv = true;
    else if (compare && std::strcmp(argv[i], "--table") == 0)
      table_only = true;
    else if (std::strcmp(argv[i], "--report") == 0 && i + 1 < argc)
      report = argv[++i];
    else
      return usage();
  }

  init_folders(0);
  reset_all_settings();
  if (load_sysext(nullptr, 1) != 0) {
    std::fprintf(stderr, "the default settings or definitions of %s did not load\n", g_program_folder);
    return 1;
  }
  g_sys_settings.lcntknd = by_module ? 1 : 0;
  std::fprintf(stderr, "start-up %.4f s, peak %lld KB\n", secs(started, clock_type::now()),
               platform::peak_memory_kb());

  // The rows must outlive the records, which point at their texts.
  std::vector<std::string> after_rows, before_rows;
  if (!list_folder(0, argv[2], after_rows)) return 1;
  if (compare && !list_folder(1, argv[3], before_rows)) return 1;

  if (result_alloc() == 3) {
    std::fprintf(stderr, "the result arrays could not be had\n");
    return 1;
  }
  set_stop(0);
  DEdEvar conv;
  int code = sumcheck  ? run_sumcheck(after_rows, conv)
             : compare ? run_compare(after_rows, before_rows, csv, table_only, conv)
                       : run_count(after_rows, csv, conv);
  if (code == 0 && report != nullptr) code = write_report(compare, by_module, report, conv);
  result_free();
  return code;
}
