// What the result windows' save dialog offers and what the user's choice
// means: the filter list of count results (window 0, with the tag file) and
// of compare results (window 1), and the report kind (result_kind) that the
// chosen file name's extension and the chosen filter select.
#pragma once

#include <string>

struct save_filter {
  const char* caption;    // also names the pattern, as in "Result data(*.csv)"
  const char* extension;  // the pattern's extension
};

// The filters of window 0 (10) or 1 (9), in dialog order (index from 1).
const save_filter* save_filters(int window, int* count);

// The extension of a file name: the text after the last dot of its file-name
// part (after the last '/'); empty when there is none.
std::string save_name_extension(const char* file_name);

// The report kind for the chosen name and 1-based filter index. The
// extension, compared ignoring letter case, gives the format ("csv", "html",
// "txt"; window 0 also "tag"); the file- and class-level filters of that
// format give its file- and class-level kinds, any other filter its module
// level. No extension gives -1 (an empty file); any other extension the
// module-level CSV, 0.
int save_kind_for(int window, const char* file_name, int filter_index);
