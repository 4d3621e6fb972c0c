// Module cutting: the first step of every count and compare. Each file of a
// side's list becomes consecutive records of that side's result array: one
// record for the whole file when files are counted whole, or, with "Count
// number of steps by module" ([LCNTKND] 1), one record per module head and
// class head that the file's language definition finds ([HEADJDG]), each
// running to the next head, and "Out of module" records for the text before
// the first head and around embedded script blocks ([MULTSCR]). A record
// holds a byte range of the file as read, the line where it begins, a second
// range that begins at the header comment just above the head, its name,
// its language and its enclosing class.
//
// The walk over a file is one forward pass over the text in memory; it steps
// over comments and strings, follows script blocks, keeps the [CNTSTR]
// nesting counters through token_scan and hands every token to the head
// judges (head_judge.h). Nothing is allocated per position.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/lang_def.h"
#include "config/settings_block.h"
#include "engine/count/code_conversion.h"
#include "platform/progress.h"
#include "results/result_store.h"

// The message when the record array is full.
constexpr const char* kMsgTooManyModules = "Unable to execute some modules as there are too many.";

// Cuts every row of a side's file list (side 0 after change, 1 before
// change; each row a path relative to the side's root, or a full path) into
// that side's records from its current count on; the caller has cleared the
// side. A record's path points at its row's text, so the rows must outlive
// the records. Pumps the progress once per file and stops when g_stop_flag
// is then 1. When the array fills up it shows kMsgTooManyModules (unless the
// auto-execution [MSGMODE] is 1) and stops cutting the list. Returns 1 when
// stopped by the user, else 0. A row whose file cannot be read is logged
// ("File read Error") and its full path appended to g_unread_files; a file
// too large to count (2 GiB less 16 bytes or more) is logged ("File size too
// large Error") and appended to g_too_large_files.
int modcut_run(int side, const std::vector<std::string>& rows, platform::Progress& progress, const DEdEvar& conv);

// Full paths (CP932) of the rows that modcut_run could not read, across its
// calls until the caller clears it.
extern std::vector<std::string> g_unread_files;
// Full paths (CP932) of the rows that modcut_run left out as too large to
// count, likewise.
extern std::vector<std::string> g_too_large_files;

// Cuts one file's text (length bytes followed by five NUL bytes; a UTF-8
// byte-order mark already blanked when bom is 1, lone CRs already LF for
// [DELIMIT] 3) into records[*count], records[*count + 1], ... The text is
// changed: line-number areas, inactive conditional code and leading columns
// are blanked. encoding is the text_encoding code. Adds the records made to
// *count and writes their number to *added. Returns 0, or 1 when the array
// was full before the file (nothing written, *added 0).
int modcut_file(int side, char* text, int length, lang_def* def, const sys_settings& settings,
                module_rec* records, std::int32_t* count, int* added, int encoding, const DEdEvar& conv, int bom);

