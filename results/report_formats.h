// The entry points of the HTML and TXT report writers for the save
// dispatch: one per format and result type, taking the level that the
// report kind and the settings select, which run the writer of that level
// (html_report.h, txt_report.h). The writers share the rows, sums, marks and
// grouping of the CSV writers.
#pragma once

#include <cstdio>

class DEdEvar;

enum class report_level {
  module,        // one line per record or row
  class_module,  // one line per record or row, with its class
  file,          // one line per file
  file_inout,    // compare only: per file, split outside / inside modules
  klass,         // one line per class
};

// Each returns 0, or -2 when a write failed.
int write_html_count_report(std::FILE* file, report_level level, DEdEvar* conv);
int write_html_compare_report(std::FILE* file, report_level level, DEdEvar* conv, int auto_flag);
int write_txt_count_report(std::FILE* file, report_level level);
int write_txt_compare_report(std::FILE* file, report_level level, int auto_flag);
