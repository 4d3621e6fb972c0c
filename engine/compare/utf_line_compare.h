// Line comparison of UTF-16 texts (16-bit units in machine order, lengths in
// units). The lines, their equality (ASCII case folded with case option 1,
// one trailing CR ignored) and so every count are those of linecmpare.
#pragma once

#include "platform/progress.h"

// The twin of linecmpare over units; arguments and results as there. The
// texts are not modified. Each unit is re-encoded on its own into one to three
// bytes (ASCII, CR, LF and the zero unit keep their byte), which keeps every
// line and every line equality, and linecmpare runs over those bytes.
// Returns the changed steps.
int utf_linecmpare(const char16_t* after, int after_units, const char16_t* before, int before_units, int delcflg,
                   int bdelcflg, int reused, int delimit, int judge, int case_opt, platform::Progress* progress,
                   int* same, int* deleted);
