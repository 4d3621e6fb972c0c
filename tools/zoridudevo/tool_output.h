// What the hidden run leaves in its output folder: the row's page
// "%08d.html" (HTML 4.01, Shift_JIS, names, paths and source lines escaped)
// and the row's findings appended to the findings file kFindingsFile of the
// same folder, one finding per CR LF line in the columns that the carried
// settings name, so that the program's findings tally counts them per
// module when the user picks that file.
#pragma once

#include <string>
#include <vector>

#include "results/pavl_data_file.h"
#include "tools/zoridudevo/analysis.h"

// The findings file's name in the output folder.
constexpr const char* kFindingsFile = "zoridudevo.csv";

// text with & < > " as HTML entities (CP932 is safe byte by byte: those
// bytes are never the second byte of a character).
std::string html_escape(const std::string& text);
// One CSV field: the text in double quotes, inner quotes doubled; with
// guard, a text beginning with = + - @ gets a leading apostrophe so that no
// spreadsheet takes it for a formula.
std::string csv_field(const std::string& text, bool guard);

// The output folder of a run: [OUTPATH] of the settings (the working folder
// "." when it is empty), with "/" and subfolder when subfolder is not empty.
std::string output_folder(const sys_settings& settings, const std::string& subfolder);
// "%08d.html" of the row.
std::string page_name(int row);

// The page of an analysed record (result.status 0) or of a record that could
// not be analysed (the status's message instead of findings).
std::string page_html(const pavl_data_image& image, int row, const analysis_result& result);
// A page that only says why nothing was analysed.
std::string error_page_html(int row, const std::string& message);

// The findings of the record as CSV lines (CR LF each) in the settings'
// columns: [CSVPATNO] the record's full path, [CSVLINNO] the line,
// [CSVDATNO] the code, [CSVDSCNO] the description, [CSVEXT1NO] the module
// name, [CSVEXT2NO] the class name; columns named by no setting stay empty,
// a column named twice holds the first of that order. When every setting is
// 0 the columns are path, line, code, description.
std::string findings_csv(const sys_settings& settings, const pavl_side_block& block,
                         const std::vector<finding>& findings);

// Writes bytes to path: into a new file beside it that replaces it only once
// written whole, so that an earlier page stays until a complete one takes
// its place. Returns 0, or -2 when it cannot be written; *why (when given)
// then names the file and the system's reason.
int write_whole_file(const std::string& path, const std::string& bytes, std::string* why = nullptr);
// Appends the findings lines to the findings file of folder, whole or not at
// all, putting the header line [CSVHDSTR] first when it is set and the file
// is new or empty. Returns 0, or -2 when they cannot be written; *why (when
// given) then names the file and the system's reason.
int append_findings(const std::string& folder, const sys_settings& settings, const std::string& lines,
                    std::string* why = nullptr);
