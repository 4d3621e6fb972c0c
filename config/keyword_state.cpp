// Storage of the keyword search state.
#include "config/keyword_state.h"

int g_keyword_slot_count = 0;
char g_keyword_slots[kKeywordSlots][kKeywordSize];
