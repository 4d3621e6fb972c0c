// The tag file of count results: one line per marked record of the current
// side, "full path(start line) : module name", the form that editors read as
// a jump list. No header and no totals.
#pragma once

#include <cstdio>

// Writes the lines; the start line is always the module head's line, never
// the line of the comment before it, and the name is the one the CSV report
// prints (head_text_names().report_name): the stored name, or the head read
// again for a name cut at 255 bytes. Returns 0, or -2 when a write failed.
int out_tag_cnt_mod(std::FILE* file);
