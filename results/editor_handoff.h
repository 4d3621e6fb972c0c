// Handing a file or a link to another program: a source file to the
// configured editor ([EDITOR]) from the main window's file lists or at the
// line of one result row ([EDITOPT] names where the line and the path go), a
// language definition file to its own editor ([EXTEDIT]), and a module name
// that is a link to the program associated with it ([WEBFLG] 1). The other
// program is started and not waited for; whether it started is not reported.
//
// The result operations work on the marked rows, which the result windows
// mark from their selection first.
#pragma once

#include <string>
#include <vector>

// The arguments for the editor at one result row: the path alone when the
// template has no "%s"; otherwise the template split into arguments as a
// command line is, then in each argument each "%s" replaced by the path,
// each "%d" by the line number and each "%%" by one "%". The path stays
// inside the argument that held "%s", whatever it holds (blanks, quotes).
// Any other '%' is copied as it is, so no template can read more than the
// line and the path.
std::vector<std::string> build_editor_params(const char* template_text, long line, const char* path);

// Starts [EDITOR] with path as its one argument; nothing when [EDITOR] is
// empty. Returns 0.
int open_with_editor(const char* path);

// Starts [EXTEDIT] with the path of the definition file registered in slot
// (joined to the program folder when it has no folder part) as its one
// argument; nothing when [EXTEDIT] is empty or the slot holds no
// registered file. Returns 0.
int open_extdef_in_editor(int slot);

// Count results: with exactly one marked record of the current side and both
// [EDITOR] and [EDITOPT] set, starts the editor with build_editor_params of
// [EDITOPT], the record's start_line and its full path. Returns 0, or -1
// when nothing was started.
int open_source_at_line();

// Compare results: with exactly one marked row and both keys set, starts the
// editor for the row's before-change record (when it has one), then for its
// after-change record (when it has one). Returns 0, or -1 when the keys are
// not set, the marked rows are not exactly one, or the row has no record.
int open_compare_sources_at_line();

// With [WEBFLG] 1 and exactly one marked record of the current side whose
// module name begins with "http:", "https:", "mailto:" or "file:"
// (case-sensitive), opens the name in its associated program. Returns 0, or
// -1 when nothing was opened.
int open_selected_link();
