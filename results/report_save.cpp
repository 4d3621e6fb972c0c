// The save dispatch: file creation, the writer by kind and level, closing.
#include "results/report_save.h"

#include "config/autoexec_file.h"
#include "config/fixed_text.h"
#include "config/log_file.h"
#include "config/settings_block.h"
#include "platform/file_save.h"
#include "platform/user_message.h"
#include "results/csv_report.h"
#include "results/report_formats.h"
#include "results/report_rules.h"
#include "results/tag_report.h"

namespace {

// Why the last report save failed (the system's reason), empty after one
// that succeeded.
std::string g_report_failure;

bool with_class() { return g_sys_settings.viewcls != 0; }

int write_count(std::FILE* f, int kind, DEdEvar* conv) {
  const report_level module_level = with_class() ? report_level::class_module : report_level::module;
  switch (kind) {
    case result_csv:
      return with_class() ? out_csv_cnt_clsmod(f, conv) : out_csv_cnt_mod(f, conv);
    case result_html:
      return write_html_count_report(f, module_level, conv);
    case result_txt:
      return write_txt_count_report(f, module_level);
    case tag_file:
      return out_tag_cnt_mod(f);
    case file_result_csv:
      return out_csv_cnt_file(f);
    case file_result_html:
      return write_html_count_report(f, report_level::file, conv);
    case file_result_txt:
      return write_txt_count_report(f, report_level::file);
    case class_result_csv:
      return out_csv_cnt_cls(f);
    case class_result_html:
      return write_html_count_report(f, report_level::klass, conv);
    case class_result_txt:
      return write_txt_count_report(f, report_level::klass);
    case class_module_csv:
      return out_csv_cnt_clsmod(f, conv);
    default:
      return 0;
  }
}

int write_compare(std::FILE* f, int kind, DEdEvar* conv, int auto_flag) {
  const report_level module_level = with_class() ? report_level::class_module : report_level::module;
  const bool inout = g_sys_settings.fcmpoutm != 0;
  const report_level file_level = inout ? report_level::file_inout : report_level::file;
  switch (kind) {
    case result_csv:
      return with_class() ? out_csv_cmp_clsmod(f, conv, auto_flag) : out_csv_cmp_mod(f, conv, auto_flag);
    case result_html:
      return write_html_compare_report(f, module_level, conv, auto_flag);
    case result_txt:
      return write_txt_compare_report(f, module_level, auto_flag);
    case file_result_csv:
      return inout ? out_csv_cmp_file_inout(f) : out_csv_cmp_file(f);
    case file_result_html:
      return write_html_compare_report(f, file_level, conv, auto_flag);
    case file_result_txt:
      return write_txt_compare_report(f, file_level, auto_flag);
    case class_result_csv:
      return out_csv_cmp_cls(f);
    case class_result_html:
      return write_html_compare_report(f, report_level::klass, conv, auto_flag);
    case class_result_txt:
      return write_txt_compare_report(f, report_level::klass, auto_flag);
    case class_module_csv:
      return out_csv_cmp_clsmod(f, conv, auto_flag);
    default:  // no tag file of compare results
      return 0;
  }
}

// Writes the report through a save that replaces the file only when every
// write, the flush and the close succeeded: a failed save keeps the report
// that was there.
template <typename Writer>
int save_report(const char* file_name, Writer write) {
  g_report_failure.clear();
  platform::FileSave save;
  std::FILE* f = save.open(file_name);
  if (f == nullptr) {
    g_report_failure = save.reason();
    return -1;
  }
  const int written = write(f);
  if (save.commit(written == 0) == 0) return 0;
  g_report_failure = save.reason();
  return kReportWriteFailed;
}

// Saves a new report of an unattended run: the finished file takes the name
// only while nothing holds it; where something took it meanwhile (another
// run that finished in the same second), the report goes under the next
// free name, written again when its rows name the stamp.
template <typename Writer>
int save_new_report(char* name, Writer write) {
  g_report_failure.clear();
  for (;;) {
    platform::FileSave save;
    std::FILE* f = save.open_new(name);
    if (f == nullptr) {
      g_report_failure = save.reason();
      return -1;
    }
    report_stamp_written(true);
    const int written = write(f);
    const bool stamped = report_stamp_written(true);
    int placed = save.commit_new(written == 0);
    while (placed == 1) {
      char next[kPathSize];
      if (next_result_file_name(next) < 0) {
        g_report_failure = "every report name of the next hour is in use";
        return kReportWriteFailed;
      }
      copy_cut(name, kPathSize, next);
      if (stamped) break;
      placed = save.place_new(name);
    }
    if (placed == 0) return 0;
    if (placed < 0) {
      g_report_failure = save.reason();
      return kReportWriteFailed;
    }
  }
}

}  // namespace

int save_new_count_report(int kind, char* name, DEdEvar* conv) {
  return save_new_report(name, [&](std::FILE* f) { return write_count(f, kind, conv); });
}

int save_new_compare_report(int kind, char* name, DEdEvar* conv, int auto_flag) {
  return save_new_report(name, [&](std::FILE* f) { return write_compare(f, kind, conv, auto_flag); });
}

int save_count_report(int kind, const char* file_name, DEdEvar* conv) {
  return save_report(file_name, [&](std::FILE* f) { return write_count(f, kind, conv); });
}

int save_compare_report(int kind, const char* file_name, DEdEvar* conv, int auto_flag) {
  return save_report(file_name, [&](std::FILE* f) { return write_compare(f, kind, conv, auto_flag); });
}

const std::string& report_save_failure() { return g_report_failure; }

int report_save_failed(const char* file_name, int, int quiet, const char* log_label) {
  const std::string text = platform::failure_text(kMsgSaveFailed, file_name, g_report_failure);
  if (log_label != nullptr) log_write(kMsgSaveFailed, log_label, text.substr(text.find('\n') + 1).c_str());
  if (quiet != 1) platform::show_warning(text.c_str());
  return -1;
}
