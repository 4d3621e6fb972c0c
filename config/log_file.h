// The log file mirtolumo.log in the program folder: one time-stamped line per
// call while the setting LOGMODE is on. The file is opened for appending and
// closed again on every call, never held open between calls; nothing truncates
// or rotates it.
#pragma once

// When LOGMODE is 0, returns 0 at once. Otherwise appends one line to
// g_program_folder + "/mirtolumo.log": the local time as "yyyy/mm/dd hh:nn:ss",
// then a comma and the text of each of message, label and extra that is not
// null, then the line end (CR LF on disk). Returns 0, or -1 when the file
// cannot be opened or the line cannot be written.
int log_write(const char* message, const char* label, const char* extra);
