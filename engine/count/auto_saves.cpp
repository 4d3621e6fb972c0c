// Report saves of auto-execution runs, one per keyword.
#include "engine/count/auto_saves.h"

#include "config/autoexec_file.h"
#include "config/keyword_state.h"
#include "config/log_file.h"
#include "config/settings_block.h"
#include "engine/count/findings_tally.h"
#include "engine/count/keyword_search.h"
#include "engine/count/stop_flag.h"
#include "platform/file_save.h"
#include "results/marks.h"
#include "results/report_rules.h"
#include "results/report_save.h"
#include "results/result_store.h"

namespace {

// The schmode value that makes search() run the findings tallies instead of a keyword search.
constexpr int kFindingsTally = 5;

// These are reset at the start of every run() and read through the accessors at the end, so they
// describe only the last auto save.
int g_saved_reports = 0;
std::vector<std::string> g_saved_report_names;
std::string g_failed_report_name;

class AutoSave {
 public:
  AutoSave(bool compare, platform::Progress& progress, DEdEvar& converter)
      : compare_(compare), progress_(progress), converter_(converter) {}

  int run() {
    g_auto_stamp[0] = '\0';
    g_saved_reports = 0;
    g_saved_report_names.clear();
    g_failed_report_name.clear();
    // What a killed save of an earlier run left in the result folder, where
    // no journal could name it, goes before new reports are written there.
    platform::remove_abandoned_temporaries(g_autoexec.rslpath);
    mark_selection();
    // A compare goes per keyword whenever a keyword path is set; a count does so only when the
    // file's schmode is also non-zero.
    const bool per_keyword = autoexec_schpath_len() > 0 && (compare_ || autoexec_schmode() != 0);
    if (per_keyword) return save_per_keyword();

    char name[kPathSize];
    if (make_result_file_name(name) < 0) return -1;
    // Without keywords one report is saved. Setting an empty keyword and zero slots first means
    // the report carries no keyword.
    char no_keyword[1] = "";
    set_keyword(0, no_keyword);
    set_keyword_slots(0);
    return save(name);
  }

 private:
  int save_per_keyword() {
    const std::int32_t kept_schmode = g_sys_settings.schmode;
    // The settings' schmode is replaced by the file's for the searches. It is restored on every
    // way out, including a keyword file that does not open.
    g_sys_settings.schmode = autoexec_schmode();
    int result = 0;
    if (keyword_file_open() != 0) {
      result = -1;
    } else {
      while (keyword_file_next() == 0) {
        // Each keyword starts with set_stop(0) before its search.
        set_stop(0);
        // A failing search ends the loop with 2 and a failing save with -1. A name that cannot be
        // made skips only that keyword.
        if (search() != 0) {
          result = 2;
          break;
        }
        char name[kPathSize];
        if (make_result_file_name(name) < 0) continue;
        // The selection is re-marked for each keyword, then narrowed to that keyword's hits when
        // schslct is 1.
        mark_selection();
        if (autoexec_schslct() == 1) compare_ ? mark_pair_hits() : mark_mod_hits();
        if (save(name) != 0) {
          result = -1;
          break;
        }
      }
    }
    g_sys_settings.schmode = kept_schmode;
    return result;
  }

  void mark_selection() { compare_ ? mark_pair_for_report() : mark_all_mod(); }

  // The search (or findings tally) of the current keyword; 0, or the first
  // result other than 0.
  int search() {
    // For a count, g_current_side 1 searches or tallies the before side, any other value the after
    // side.
    const bool before = g_current_side == 1;
    if (g_sys_settings.schmode != kFindingsTally) {
      if (compare_) {
        search_title_set(2, g_keyword);
        return keysearch_pairs(progress_, converter_);
      }
      search_title_set(0, g_keyword);
      return before ? keysearch_before(progress_, converter_) : keysearch_after(progress_, converter_);
    }
    if (compare_) {
      search_title_set(3, "");
      // The before tally runs only when the after tally returned 0.
      const int r = csvtally_after(progress_);
      return r != 0 ? r : csvtally_before(progress_);
    }
    search_title_set(1, "");
    return before ? csvtally_before(progress_) : csvtally_after(progress_);
  }

  int save(char* name) {
    const int kind = g_autoexec.rslmode;
    const int r = compare_ ? save_new_compare_report(kind, name, &converter_, 1)
                           : save_new_count_report(kind, name, &converter_);
    const char* label = compare_ ? "auto_save_compare" : "auto_save_count";
    // Only a save that returns 0 is counted and named. A failure records its name and returns what
    // report_save_failed gives for the file's msgmode.
    if (r == 0) {
      ++g_saved_reports;
      g_saved_report_names.emplace_back(name);
      log_write("The report was saved.", label, name);
      return 0;
    }
    g_failed_report_name = name;
    return report_save_failed(name, r, autoexec_msgmode(), label);
  }

  bool compare_;
  platform::Progress& progress_;
  DEdEvar& converter_;
};

}  // namespace

// Each call builds a fresh AutoSave. What outlasts it is kept in the file's globals.
int auto_save_count(platform::Progress& progress, DEdEvar& converter) {
  return AutoSave(false, progress, converter).run();
}

int auto_save_compare(platform::Progress& progress, DEdEvar& converter) {
  return AutoSave(true, progress, converter).run();
}

// The count, names and failed name read by these accessors are those of the last run(); before any
// run they are 0 and empty.
int auto_saved_reports() { return g_saved_reports; }

const std::vector<std::string>& auto_saved_report_names() { return g_saved_report_names; }

const std::string& auto_failed_report_name() { return g_failed_report_name; }
