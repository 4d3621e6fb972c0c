// Program-lifetime storage of the configuration subsystem.
#include "config/lang_def.h"
#include "config/settings_block.h"

sys_settings g_sys_settings;
std::int16_t g_default_sysfile = 1;

// No initialiser: the slots read as zero until a load writes them, and
// clearing a slot hands its pages back (platform/zeroed_memory.h).
lang_def g_lang_defs[kMaxLangDefs];
macro_rec g_macro_tbl[kMaxMacros];
int g_macro_slot = -1;
unsigned g_lang_defs_generation = 0;
