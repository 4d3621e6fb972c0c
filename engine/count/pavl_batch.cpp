// The static-analysis batch over marked rows.
#include "engine/count/pavl_batch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/autoexec_file.h"
#include "config/fixed_text.h"
#include "config/pavl_state.h"
#include "config/settings_block.h"
#include "config/startup.h"
#include "engine/count/stop_flag.h"
#include "platform/file_io.h"
#include "platform/system.h"
#include "results/pavl_data_file.h"
#include "results/pavl_launch.h"
#include "results/result_store.h"

std::int32_t g_pavl_batch_mode = 0;
std::int32_t g_pavl_total = 0;
std::int32_t g_pavl_stop = 0;
std::vector<std::string> g_pavl_rows_failed;

namespace {

// An output folder this long leaves no room for "/yyyymmdd_hhnnss".
constexpr std::size_t kOutpathRoomForSubfolder = 493;

void clear_current() {
  g_cur_after_rec = nullptr;
  g_cur_before_rec = nullptr;
  g_cur_pair_rec = nullptr;
}

// True when the loop must end before its next row; notes that it did.
bool stop_requested() {
  if (g_pavl_stop != 1 && g_stop_flag != 1) return false;
  g_pavl_stop = 2;
  return true;
}

void show_progress(platform::Progress& progress, int k, int auto_flag) {
  char label[80];
  std::snprintf(label, sizeof label,
                auto_flag == 1 ? "Executed Pavlen-lumo!\n%d / %d" : "Executed Pavlen-lumo! %d / %d", k,
                static_cast<int>(g_pavl_total));
  progress.set_position(k);
  progress.set_label(label);
}

// The dated subfolder under [OUTPATH]: 0 when made, -3 when it cannot be.
int make_subfolder(char* name, std::size_t size, int auto_flag) {
  if (auto_flag == 1 && g_auto_stamp[0] != '\0') {
    copy_cut(name, size, g_auto_stamp);
  } else {
    const platform::local_time t = platform::now_local();
    std::snprintf(name, size, "%04d%02d%02d_%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  }
  if (std::strlen(g_sys_settings.outpath) >= kOutpathRoomForSubfolder) return -3;
  const std::string folder = std::string(g_sys_settings.outpath) + "/" + name;
  if (platform::folder_exists(folder.c_str()) || platform::file_exists(folder.c_str())) return -3;
  return platform::make_folders(folder.c_str()) == 0 ? 0 : -3;
}

// Writes the data file of the current record(s) and runs the tool on it for
// the row; a row that was not analysed goes into g_pavl_rows_failed. Returns
// pavl_launch_wait's result.
int analyse_row(std::int32_t row, const char* subfolder, const platform::WaitPump& pump) {
  std::string failure;
  int result = 0;
  pavl_data_write();
  if (g_pavl_data_name[0] == '\0') {
    failure = std::string("the data file cannot be written into the TEMP folder ") + g_temp_folder + " (" +
              std::strerror(errno) + ")";
  } else {
    result = pavl_launch_wait(row, subfolder, pump, &failure);
  }
  if (!failure.empty()) g_pavl_rows_failed.push_back("row " + std::to_string(row) + ": " + failure);
  return result;
}

}  // namespace

void pavl_batch_set(int mode, int rows) {
  g_pavl_batch_mode = mode;
  g_pavl_total = rows;
}

void pavl_batch_stop(int value) { g_pavl_stop = value; }

int pavl_batch_run(platform::Progress& progress, int auto_flag) {
  g_pavl_stop = 0;
  // A batch the user starts from a result window begins with no stop request:
  // one that an earlier search's Abort left set must not end it at once. An
  // unattended run's batch keeps the request of the run it belongs to.
  if (auto_flag == 0) set_stop(0);
  const int effective = pavlen_auto_enabled();
  char kept_outpath[kPathSize];
  if (auto_flag == 1) {
    copy_cut(kept_outpath, g_sys_settings.outpath);
    copy_cut(g_sys_settings.outpath, autoexec_pavlpath());
  }

  g_pavl_rows_failed.clear();
  int result = 0;
  char subfolder[16] = "";
  const bool dated = (auto_flag == 0 && g_sys_settings.mkpavldir == 1) || (auto_flag == 1 && effective == 2);
  if (dated) result = make_subfolder(subfolder, sizeof subfolder, auto_flag);
  if (result == 0) {
    result = g_pavl_batch_mode == 0 ? pavl_count_run(progress, subfolder, auto_flag)
                                    : pavl_compare_run(progress, subfolder, auto_flag);
  }

  if (auto_flag == 1) copy_cut(g_sys_settings.outpath, kept_outpath);
  if (result == 0 && !g_pavl_rows_failed.empty()) result = -4;
  if (g_stop_flag == 1) result = -2;
  return result;
}

int pavl_count_run(platform::Progress& progress, const char* subfolder, int auto_flag) {
  progress.set_range(0, g_pavl_total);
  const bool before = g_current_side == 1;
  module_rec* records = before ? g_before_records : g_after_records;
  const std::int32_t count = before ? g_before_count : g_after_count;
  const platform::WaitPump pump = [&progress] { progress.pump(); };
  int k = 0;
  for (std::int32_t i = 0; records != nullptr && i < count; ++i) {
    clear_current();
    if (stop_requested()) return 0;
    if (records[i].marked == 0) {
      progress.pump();
      continue;
    }
    show_progress(progress, ++k, auto_flag);
    progress.pump();
    (before ? g_cur_before_rec : g_cur_after_rec) = &records[i];
    if (analyse_row(i + 1, subfolder, pump) == -1) return -1;
  }
  return 0;
}

int pavl_compare_run(platform::Progress& progress, const char* subfolder, int auto_flag) {
  progress.set_range(0, g_pavl_total);
  const platform::WaitPump pump = [&progress] { progress.pump(); };
  int k = 0;
  for (std::int32_t i = 0; g_compare_pairs_tbl != nullptr && i < g_pair_count; ++i) {
    clear_current();
    if (stop_requested()) return 0;
    pair_rec& row = g_compare_pairs_tbl[i];
    if (row.pair_marked == 0) continue;
    show_progress(progress, ++k, auto_flag);
    progress.pump();
    g_cur_pair_rec = &row;
    g_cur_after_rec = row.after_rec;
    g_cur_before_rec = row.before_rec;
    if (analyse_row(i + 1, subfolder, pump) == -1) return -1;
  }
  return 0;
}

std::string pavl_batch_message(int result) {
  switch (result) {
    case -4:
      if (g_pavl_rows_failed.empty()) return {};
      return std::to_string(g_pavl_rows_failed.size()) + " of " + std::to_string(g_pavl_total) +
             " rows could not be analysed.\n" + g_pavl_rows_failed.front();
    case -3:
      return kMsgPavlFolderFailed;
    case -2:
      return kMsgPavlAborted;
    case -1:
      return kMsgPavlFailed;
    default:
      return {};
  }
}
