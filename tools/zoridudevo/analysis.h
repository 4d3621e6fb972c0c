// The analysis of one record handed over in a data file: its byte range is
// read from its file again and cleaned by the counting passes of the
// engine (uncounted regions, pre-processor branches that do not count,
// line-number areas, comments and [DELSTR] words blanked, with the carried
// language definition put into its slot), string literals are blanked by
// the engine's own recogniser, and the checks below run over the cleaned
// text. Blanking keeps every line end, so a line of the cleaned text is the
// line of the file with the same number.
//
// Every check has a stable code, a limit and a rule; a finding names the
// code, the file line and a description. Texts are CP932: a UTF-8 or UTF-16
// record is converted before it is analysed.
#pragma once

#include <string>
#include <vector>

#include "results/pavl_data_file.h"

struct analysis_check {
  const char* code;   // stable finding code
  const char* title;  // short name
  int limit;          // the value above which the check reports (0: none)
  const char* rule;   // what is measured and when it is reported
};

// The checks, in the order their findings are listed.
const std::vector<analysis_check>& analysis_checks();

// Codes of the checks.
constexpr const char* kCheckModuleLength = "ZD101";
constexpr const char* kCheckDecisions = "ZD102";
constexpr const char* kCheckNesting = "ZD103";
constexpr const char* kCheckParameters = "ZD104";
constexpr const char* kCheckLongLine = "ZD105";
constexpr const char* kCheckMarker = "ZD106";

struct finding {
  std::string code;
  int line = 0;             // line of the file, 1-based
  std::string description;  // CP932
};

struct analysis_result {
  // 0 analysed; -1 no record in the data file; -2 the file cannot be opened;
  // -3 the range cannot be read whole; -4 the range is empty.
  int status = -1;
  int side = 0;                    // the side whose record was analysed
  int first_line = 1;              // file line of lines[0]
  std::vector<std::string> lines;  // the record's lines as in the file (CP932)
  std::vector<finding> findings;   // by line, then in check order
};

// The side to analyse: the after-change record when there is one, else the
// before-change record; -1 when the image holds no record.
int analysis_side(const pavl_data_image& image);

// Analyses the record of the side (settings of the image; its definition is
// copied into g_lang_defs and the settings into g_sys_settings for the
// engine's passes). Returns result.status.
int analyse_record(const pavl_data_image& image, int side, analysis_result& result);

// The checks over a record's text as read from its file (CP932 or the
// record's encoding 0..4), without the reading: for tests and for
// analyse_record. block gives the record's start line, counters and names.
void analyse_text(const pavl_data_image& image, const pavl_side_block& block, std::string text,
                  analysis_result& result);

// The message for an analysis status other than 0.
const char* analysis_message(int status);
