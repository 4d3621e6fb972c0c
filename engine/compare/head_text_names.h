// The head reader of the result lists and reports: module names that module
// cutting cut at 255 bytes, and names repeated in one file, are shown as the
// module's head text read again from its file (modpara_get, modpara_get2).
// The results library declares the interface; the program installs this
// reader at start-up with set_head_text_names(&compare_head_text_names()).
#pragma once

#include "results/record_fields.h"

// The reader over modpara_get and modpara_get2 with the settings block and
// each record's own language definition. A null code-conversion component is
// replaced by a default one.
HeadTextNames& compare_head_text_names();
