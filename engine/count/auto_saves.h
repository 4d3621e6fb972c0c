// The saves of an auto-execution run: instead of showing a result window, a
// count or compare run of an auto-execution file saves the report that the
// file asks for ([RSLMODE] into [RSLPATH] under [RSLNAME] and a time stamp),
// once without a search, or once per keyword of the file's keyword file with
// that keyword's search columns (or the findings tally's, search kind 5).
// The marks of the last save stay for the static-analysis batch that may
// follow.
//
// They live beside the engines because they run the keyword search and the
// findings tally between the saves.
#pragma once

#include <string>
#include <vector>

#include "engine/count/code_conversion.h"
#include "platform/progress.h"

// Both first remove from the result folder the temporary files of saves
// that a killed run left there and no running save holds.
//
// Saves the count result of the current side. Every record is the run's
// selection. With a keyword file named and an auto-execution [SCHMODE] other
// than 0, the setting [SCHMODE] takes that value while each keyword is
// searched (or the findings tallied) and saved, with [SCHSLCT] 1 keeping only
// the records with hits, and gets its own value back afterwards; a keyword
// whose report name cannot be made saves nothing. Otherwise one report
// without search columns. Returns 0; -1 when a report was not saved, no
// report name could be made without keywords, or the keyword file did not
// open; 2 when a search or tally was stopped or failed.
int auto_save_count(platform::Progress& progress, DEdEvar& converter);

// The same over the comparison rows: the run's selection is the rows of the
// auto-execution [RSLSLCT]; the keyword loop runs whenever a keyword file is
// named; the hits filter is mark_pair_hits; the module-level reports get the
// "Result comparison" column when the static-analysis batch is on.
int auto_save_compare(platform::Progress& progress, DEdEvar& converter);

// The number of reports that the last auto_save_count or auto_save_compare
// saved (0 when a failure or the keywords left none).
int auto_saved_reports();
// Their names (CP932), in the order saved; each is also logged.
const std::vector<std::string>& auto_saved_report_names();
// The name of the report whose save failed last in the last auto_save_count
// or auto_save_compare, empty when none failed.
const std::string& auto_failed_report_name();
