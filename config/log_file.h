// The log: mirtolumo.log in the program folder, one line per call while the
// setting LOGMODE is not 0. A line is the local time "yyyy/mm/dd hh:nn:ss",
// then a comma and the text of each part given: message, label (by
// convention the calling function's name), extra. The file is opened and
// closed on every call and grows without limit.
#pragma once

// Appends one line when logging is on; null parts are left out. Returns 0,
// or -1 when the log file cannot be opened or written.
int log_write(const char* message, const char* label, const char* extra);
