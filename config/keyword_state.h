// The keyword search state that the result windows, auto-execution runs and
// report writers share: how many search columns are in use and the keyword
// text of each slot. The keyword search fills it; the factory reset clears it.
#pragma once

constexpr int kKeywordSlots = 2;
constexpr int kKeywordSize = 128;  // 127 bytes and the NUL

// Search columns in use: 0, 1 or 2.
extern int g_keyword_slot_count;
// The keyword of each slot.
extern char g_keyword_slots[kKeywordSlots][kKeywordSize];
