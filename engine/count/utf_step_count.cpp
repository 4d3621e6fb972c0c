// Placeholders of the UTF-16 step count: UTF-16 records keep zero counts
// until the unit passes exist.
#include "engine/count/utf_step_count.h"

int utf_count_file(int, char16_t*, int*, const sys_settings*, const lang_def*, module_rec*, int) { return 0; }

int utf_count_multistmt(char16_t*, int, lang_def*, int, int, int) { return 0; }
