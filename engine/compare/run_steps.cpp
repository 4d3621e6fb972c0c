// The count and compare runs and the auto-execution run, without the window:
// see run_steps.h.
#include "engine/compare/run_steps.h"

#include <algorithm>
#include <cstring>

#include "config/autoexec_file.h"
#include "config/fixed_text.h"
#include "config/lang_def_file.h"
#include "config/log_file.h"
#include "config/settings_access.h"
#include "config/sysext_load.h"
#include "engine/compare/compare_table.h"
#include "engine/compare/step_compare.h"
#include "engine/count/auto_saves.h"
#include "engine/count/module_cut.h"
#include "engine/count/pavl_batch.h"
#include "engine/count/step_count.h"
#include "engine/count/stop_flag.h"
#include "platform/file_io.h"
#include "platform/user_message.h"
#include "results/marks.h"
#include "results/pavl_data_file.h"
#include "results/report_rules.h"
#include "results/report_save.h"
#include "results/result_store.h"

autoexec_outcome g_autoexec_outcome;

namespace {

constexpr const char* kTagOfCompare =
    "[RSLMODE] 3 asks for the tag report, which only a count ([EXEMODE] 2 or 3) gives, not a compare";

// Why the unattended end of a run saved no report: the report type, the
// result folder or, when everything looks usable, the keyword file or the
// writing itself.
std::string no_report_reason() {
  const int kind = g_autoexec.rslmode;
  const std::string folder = g_autoexec.rslpath;
  if (kind < 0 || kind > 10) return "[RSLMODE] names no report type (0 to 10)";
  if (platform::folder_exists(folder.c_str()) != 1) return "the result folder is missing or no folder: " + folder;
  // The separator, the 15-byte stamp, the dot and the NUL beside the type.
  if (folder.size() + 18 + std::strlen(output_type_tbl[kind]) >= kPathSize)
    return "the result folder leaves no room for a report's name in 521 bytes: " + folder;
  // The system's reason of a save that failed.
  const std::string why = report_save_failure().empty() ? "" : " (" + report_save_failure() + ")";
  if (!auto_failed_report_name().empty())
    return "the report " + auto_failed_report_name() + " could not be written" + why;
  if (autoexec_schpath_len() > 0)
    return std::string("no report was saved: the keyword file ") + g_autoexec.schpath +
           " gave no keyword or could not be read, or the report could not be written into " + folder + why;
  return "the report could not be written into the result folder " + folder + why;
}

// Messages of one run: each is logged under the action's name and, unless
// the auto-execution run is silent, shown; a box ends the unattended
// character of a batch run (the program then stays open).
class RunMessages {
 public:
  RunMessages(int action, std::uint8_t* batch_run)
      : label_(run_action_label(action)), batch_run_(batch_run), quiet_(autoexec_msgmode() == 1) {}

  bool quiet() const { return quiet_; }

  // Shown unless quiet, clearing the batch run; not logged.
  void show(const char* text) {
    if (quiet_) return;
    *batch_run_ = 0;
    platform::show_warning(text);
  }
  // Logged, then shown unless quiet (always when forced).
  void report(const char* text, bool force = false) {
    log_write(text, label_, nullptr);
    if (quiet_ && !force) return;
    *batch_run_ = 0;
    platform::show_warning(text);
  }
  // Logged and shown unless quiet, leaving the batch run as it is.
  void notice(const char* text) {
    log_write(text, label_, nullptr);
    if (!quiet_) platform::show_warning(text);
  }

 private:
  const char* label_;
  std::uint8_t* batch_run_;
  bool quiet_;
};

void set_idle(platform::Progress& progress) {
  progress.set_position(0);
  progress.set_label(kIdleLabel);
}

int cut_and_run(int action, const std::vector<std::string>& after_rows, const std::vector<std::string>& before_rows,
                run_context& ctx, RunMessages& messages) {
  platform::Progress& progress = *ctx.progress;
  if (action == kRunCountAfter) {
    int code = modcut_run(0, after_rows, progress, *ctx.conv);
    if (code == 0) code = count_after(progress);
    return code;
  }
  if (action == kRunCountBefore) {
    int code = modcut_run(1, before_rows, progress, *ctx.conv);
    if (code == 0) code = count_before(progress);
    return code;
  }
  int code = modcut_run(0, after_rows, progress, *ctx.conv);
  if (code == 0) code = modcut_run(1, before_rows, progress, *ctx.conv);
  if (code != 0) return code;
  // An unreadable rule file leaves the compare without rules.
  if (namerule_load(*ctx.rules) != 0) messages.show(kMsgRuleFileBad);
  code = make_compare_table(&progress, *ctx.rules, *ctx.conv);
  namerule_clear();
  if (code == 0) code = compare_pairs(progress, *ctx.conv);
  return code;
}

// The unattended end of a successful run: the report, then the
// static-analysis batch over the rows the report left marked (count) or the
// pairs the auto-execution settings choose (compare). Returns 0 or -2.
int save_and_analyse(int action, run_context& ctx, RunMessages& messages) {
  platform::Progress& progress = *ctx.progress;
  const bool compare = action == kRunCompare;
  const int saved = compare ? auto_save_compare(progress, *ctx.conv) : auto_save_count(progress, *ctx.conv);
  g_autoexec_outcome.reports = auto_saved_reports();
  g_autoexec_outcome.report_names = auto_saved_report_names();
  if (saved != 0) {
    g_autoexec_outcome.failure = saved == 2 ? "a keyword search or findings tally of the report stopped or failed"
                                            : no_report_reason();
    messages.report(kMsgRunAborted);
    return -2;
  }
  if (pavlen_auto_enabled() <= 0) {
    if (autoexec_pavl_without_folder() == 0) return 0;
    g_autoexec_outcome.failure = kMsgPavlNoFolder;
    messages.report(kMsgPavlNoFolder);
    return -2;
  }
  if (compare) mark_pair_for_pavl();
  pavl_batch_set(compare ? 1 : 0, marked_count());
  const int tool = pavl_batch_run(progress, 1);
  const std::string text = pavl_batch_message(tool);
  if (!text.empty()) {
    g_autoexec_outcome.failure = text;
    g_autoexec_outcome.rows_not_analysed = g_pavl_rows_failed;
    messages.report(text.c_str());
    return -2;
  }
  return 0;
}

int run_and_report(int action, const std::vector<std::string>& after_rows,
                   const std::vector<std::string>& before_rows, run_context& ctx) {
  RunMessages messages(action, ctx.batch_run);
  const bool empty = action == kRunCountAfter    ? after_rows.empty()
                     : action == kRunCountBefore ? before_rows.empty()
                                                 : after_rows.empty() && before_rows.empty();
  if (empty) {
    const char* refusal = action == kRunCountAfter    ? kMsgNoAfterFiles
                          : action == kRunCountBefore ? kMsgNoBeforeFiles
                                                      : kMsgNoCompareFiles;
    g_autoexec_outcome.failure = refusal;
    messages.show(refusal);
    return -1;
  }

  const std::int32_t alloc = result_alloc();
  if (alloc == 3) {
    g_autoexec_outcome.failure = kMsgMemoryFailed;
    messages.report(kMsgMemoryFailed);
    return -3;
  }
  if (alloc == 2) messages.notice(kMsgMemoryFallback);

  set_stop(0);
  if (action != kRunCountBefore) after_list_clear();
  if (action != kRunCountAfter) before_list_clear();
  if (action == kRunCompare) compare_table_clear();
  ctx.host->before_enabled();

  g_unread_files.clear();
  g_too_large_files.clear();
  const int code = cut_and_run(action, after_rows, before_rows, ctx, messages);
  for (const std::string& path : g_unread_files)
    g_autoexec_outcome.left_out.push_back({one_line_path(path), omission::unreadable});
  for (const std::string& path : g_too_large_files)
    g_autoexec_outcome.left_out.push_back({one_line_path(path), omission::too_large});
  g_unread_files.clear();
  g_too_large_files.clear();
  set_idle(*ctx.progress);
  if (code != 0 || *ctx.batch_run == 0) ctx.host->after_enabled();

  int result = 0;
  if (code != 0) {
    g_autoexec_outcome.failure = code == 1 ? "stopped by the user" : kMsgRunAborted;
    // A user's stop is shown even in a silent run, so the program stays open.
    messages.report(kMsgRunAborted, code == 1);
    result = code == 1 ? 1 : -2;
  } else if (*ctx.batch_run != 0) {
    result = save_and_analyse(action, ctx, messages);
    set_idle(*ctx.progress);
    ctx.host->after_enabled();
  } else {
    ctx.host->show_results(action);
  }

  result_free();
  pavl_data_remove();
  return result;
}

}  // namespace

const char* run_action_label(int action) {
  switch (action) {
    case kRunCountAfter:
      return "Astepcnt1Execute";
    case kRunCountBefore:
      return "Bstepcnt1Execute";
    default:
      return "Modulecmp1Execute";
  }
}

int run_action_steps(int action, const std::vector<std::string>& after_rows,
                     const std::vector<std::string>& before_rows, run_context& ctx) {
  g_autoexec_outcome.reports = 0;
  g_autoexec_outcome.report_names.clear();
  g_autoexec_outcome.failure.clear();
  const int result = run_and_report(action, after_rows, before_rows, ctx);
  g_autoexec_outcome.result = result;
  return result;
}

int autoexec_run(char (&file)[kPathSize], int from_menu, std::uint8_t* batch_run, std::uint8_t* no_auto_run,
                 AutoRunHost& host) {
  g_autoexec_outcome = autoexec_outcome{};
  if (file[0] == '\0') {
    char configured[kPathSize];
    autoexec_path_get(configured);
    copy_cut(file, configured);
  }
  if (file[0] == '\0') {
    autoexec_reset();
    return 0;
  }
  int after_entries = 0;
  int before_entries = 0;
  g_autoexec_outcome.name = file;
  g_autoexec_outcome.file = -1;
  if (autoexec_open(file, &after_entries, &before_entries) != 0) return -1;
  g_autoexec_outcome.file = 1;
  g_autoexec_outcome.lists_only = *no_auto_run != 0 ? 1 : 0;
  log_write("AutoExecute START", nullptr, nullptr);

  char entry[kAutoexecEntrySize];
  int kind = 0;
  while (autoexec_next(entry, &kind) == 0) {
    if (kind == kAutoAftpath || kind == kAutoBfrpath) {
      // An empty entry names nothing and stays silent; a path that does not
      // exist, or is too long for any list to hold, is named as left out.
      if (entry[0] == '\0') continue;
      char path[kPathSize];
      const int side = kind == kAutoAftpath ? 0 : 1;
      omission why = omission::path_too_long;
      if (copy_if_fits(path, entry)) {
        const std::size_t named = g_autoexec_outcome.left_out.size();
        if (host.add_path(side, path, host.row_count(side), side == 0 ? after_entries : before_entries) != -1)
          continue;
        // The registration named it already (a pipe or device listed as it
        // is): it exists and is told once, and, listed but not counted, it
        // fails the run as a path that cannot be read does.
        if (g_autoexec_outcome.left_out.size() != named) {
          ++g_autoexec_outcome.listed_uncounted;
          continue;
        }
        why = omission::missing;
      }
      log_write(omission_text(why), "AutoExecute", entry);
      g_autoexec_outcome.left_out.push_back({one_line_path(entry), why});
    } else if (kind == kAutoRslpath) {
      *batch_run = *no_auto_run != 0 ? 0 : 1;
      g_autoexec_outcome.batch = *batch_run;
    } else if (kind == kAutoSyspath && entry[0] != '\0') {
      // An empty or too long value names no file to load (it is reported
      // below), not the default one.
      const int loaded = load_sysext(entry, 1);
      if (loaded != 0) {
        std::string failures;
        for (const char c : g_definition_failures) failures += c == '\n' ? std::string("; ") : std::string(1, c);
        g_autoexec_outcome.settings_failure =
            loaded == -1 ? std::string("the settings file [SYSPATH] is missing, empty or not a settings file: ") + entry
                         : "a definition file that the settings file [SYSPATH] " + std::string(entry) +
                               " registers does not load: " + failures;
        load_sysext(nullptr, 1);
        g_default_sysfile = 1;
      }
      host.refill_definitions();
    }
  }

  g_autoexec_outcome.lost_definitions = edt_unloaded_paths();
  for (const std::string& problem : autoexec_value_problems()) {
    if (!g_autoexec_outcome.value_failure.empty()) g_autoexec_outcome.value_failure += "; ";
    g_autoexec_outcome.value_failure += problem;
  }
  if (*no_auto_run == 0 && !g_autoexec_outcome.value_failure.empty()) {
    // A value the run needs is missing or cut: nothing runs, so nothing is
    // written where it was not meant to go.
    log_write(g_autoexec_outcome.value_failure.c_str(), "AutoExecute", nullptr);
    if (autoexec_msgmode() != 1) {
      *batch_run = 0;
      platform::show_warning(g_autoexec_outcome.value_failure.c_str());
    }
  } else if (*no_auto_run == 0 && *batch_run != 0 && !g_autoexec_outcome.settings_failure.empty()) {
    log_write(g_autoexec_outcome.settings_failure.c_str(), "AutoExecute", nullptr);
  } else if (*no_auto_run == 0 && *batch_run != 0 && autoexec_rslname_refusal()[0] != '\0') {
    g_autoexec_outcome.report_refusal = autoexec_rslname_refusal();
    log_write(g_autoexec_outcome.report_refusal.c_str(), "AutoExecute", nullptr);
  } else if (*no_auto_run == 0 && *batch_run != 0 && autoexec_exemode() == kRunCompare &&
             g_autoexec.rslmode == tag_file) {
    // The tag report lists the modules of one side's count: a compare has
    // none to give, and an empty file is no report.
    g_autoexec_outcome.report_refusal = kTagOfCompare;
    log_write(kTagOfCompare, "AutoExecute", nullptr);
  } else if (*no_auto_run == 0) {
    const bool ask = from_menu == 1 && g_sys_settings.autostop == 1;
    if (!ask || platform::ask_yes_no(kMsgAutoConfirm)) {
      const int mode = autoexec_exemode();
      if (mode == kRunCompare || mode == kRunCountAfter || mode == kRunCountBefore) {
        g_autoexec_outcome.action = mode;
        host.run(mode);
      } else
        *batch_run = 0;
    }
  }
  *no_auto_run = 0;
  return log_write("AutoExecute END", nullptr, nullptr);
}

int autoexec_exit_status(const autoexec_outcome& outcome, bool no_display, std::string* reason) {
  std::string why;
  if (outcome.file == 0) {
    if (no_display)
      why = "there is no display for the window and no auto-execution file to run (its name right "
            "after \"/a\" without a blank, such as /a/path/run.lmc, or [AUTOEXEC] of the settings)";
  } else if (outcome.file < 0) {
    why = "the auto-execution file cannot be opened: " + outcome.name;
  } else if (!outcome.value_failure.empty() && outcome.lists_only == 0) {
    if (outcome.batch != 0 || no_display) why = outcome.value_failure;
  } else if (!outcome.settings_failure.empty() && (outcome.batch != 0 || no_display)) {
    why = outcome.settings_failure;
  } else if (!outcome.report_refusal.empty() && outcome.batch != 0) {
    why = outcome.report_refusal;
  } else if (outcome.lists_only != 0) {
    if (no_display) why = "with \"/na\" the lists were filled and nothing ran";
  } else if (outcome.action == 0) {
    if (outcome.batch != 0 || no_display) why = "the auto-execution file names no run ([EXEMODE] 1 to 3)";
  } else if (outcome.result != 0) {
    if (outcome.batch != 0 || no_display) why = outcome.failure.empty() ? kMsgRunAborted : outcome.failure;
  } else if (outcome.batch == 0) {
    if (no_display)
      why = "the results cannot be shown without a display: the auto-execution file names no result "
            "folder ([RSLPATH]) to save them in";
  } else if (outcome.reports == 0) {
    why = no_report_reason();
  }
  if (why.empty() && (outcome.batch != 0 || no_display)) {
    const auto unread = outcome.listed_uncounted +
                        std::count_if(outcome.left_out.begin(), outcome.left_out.end(),
                                      [](const left_out_path& p) { return omission_fails_run(p.why); });
    if (unread > 0) why = std::to_string(unread) + " listed file(s) or folder(s) could not be read or counted";
  }
  if (why.empty() && (outcome.batch != 0 || no_display) && !outcome.lost_definitions.empty()) {
    why = "a registered definition file did not load, so the files of its language were not counted:";
    for (const std::string& path : outcome.lost_definitions) why += " " + path;
  }
  if (reason != nullptr) *reason = why;
  return why.empty() ? 0 : kExitRunFailed;
}
