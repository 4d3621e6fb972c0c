// Dispatch of the HTML and TXT saves to the writer of the level.
#include "results/report_formats.h"

#include "results/html_report.h"
#include "results/txt_report.h"

// Only the module and class-plus-module writers take conv. The file-level writer serves both file
// levels here.
int write_html_count_report(std::FILE* file, report_level level, DEdEvar* conv) {
  switch (level) {
    case report_level::module:
      return out_html_cnt_mod(file, conv);
    case report_level::class_module:
      return out_html_cnt_clsmod(file, conv);
    case report_level::file:
    case report_level::file_inout:  // count results have no split
      return out_html_cnt_file(file);
    case report_level::klass:
      return out_html_cnt_cls(file);
  }
  // Reached only for a level outside the five enumerators. Nothing is written and 0 is returned as
  // success.
  return 0;
}

// Unlike the count dispatch, file_inout has its own writer here. auto_flag reaches only the
// module-level writers, where result_column_on decides the "Result comparison" column.
int write_html_compare_report(std::FILE* file, report_level level, DEdEvar* conv, int auto_flag) {
  switch (level) {
    case report_level::module:
      return out_html_cmp_mod(file, conv, auto_flag);
    case report_level::class_module:
      return out_html_cmp_clsmod(file, conv, auto_flag);
    case report_level::file:
      return out_html_cmp_file(file);
    case report_level::file_inout:
      return out_html_cmp_file_inout(file);
    case report_level::klass:
      return out_html_cmp_cls(file);
  }
  return 0;
}

// The TXT writers take no conv, so only the file and level select the writer.
int write_txt_count_report(std::FILE* file, report_level level) {
  switch (level) {
    case report_level::module:
      return out_txt_cnt_mod(file);
    case report_level::class_module:
      return out_txt_cnt_clsmod(file);
    case report_level::file:
    case report_level::file_inout:
      return out_txt_cnt_file(file);
    case report_level::klass:
      return out_txt_cnt_cls(file);
  }
  return 0;
}

// Same mapping as the HTML compare dispatch, minus conv.
int write_txt_compare_report(std::FILE* file, report_level level, int auto_flag) {
  switch (level) {
    case report_level::module:
      return out_txt_cmp_mod(file, auto_flag);
    case report_level::class_module:
      return out_txt_cmp_clsmod(file, auto_flag);
    case report_level::file:
      return out_txt_cmp_file(file);
    case report_level::file_inout:
      return out_txt_cmp_file_inout(file);
    case report_level::klass:
      return out_txt_cmp_cls(file);
  }
  return 0;
}
