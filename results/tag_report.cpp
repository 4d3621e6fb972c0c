// Tag file writer.
#include "results/tag_report.h"

#include "config/settings_block.h"
#include "results/record_fields.h"
#include "results/report_rules.h"

int out_tag_cnt_mod(std::FILE* file) {
  ReportStream out(file);
  const int side = g_current_side;
  const module_rec* records = side == 0 ? g_after_records : g_before_records;
  const int count = records == nullptr ? 0 : (side == 0 ? g_after_count : g_before_count);
  for (int i = 0; i < count; ++i) {
    const module_rec& rec = records[i];
    if (!rec.marked) continue;
    char path[kPathSize];
    record_full_path(rec, side, path);
    // The name the CSV and the other reports print: the stored name, or for
    // one that cutting cut short the head read again, so that a module has
    // one name in every report.
    char name[kReportNameSize];
    head_text_names().report_name(rec, side, nullptr, name, sizeof name);
    out.print("%s(%u) : %s\n", path, static_cast<unsigned>(rec.start_line), name);
    if (out.failed()) return kReportWriteFailed;
  }
  return 0;
}
