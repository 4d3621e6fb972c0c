// The HTML and TXT writers are not part of the program yet: until they are,
// every HTML or TXT save fails (-2), so the caller reports "Unable to save
// the file." and deletes the empty file instead of leaving one that looks
// like a report.
#include "results/report_formats.h"

#include "results/report_rules.h"

int write_html_count_report(std::FILE*, report_level, DEdEvar*) { return kReportWriteFailed; }

int write_html_compare_report(std::FILE*, report_level, DEdEvar*, int) { return kReportWriteFailed; }

int write_txt_count_report(std::FILE*, report_level) { return kReportWriteFailed; }

int write_txt_compare_report(std::FILE*, report_level, int) { return kReportWriteFailed; }
