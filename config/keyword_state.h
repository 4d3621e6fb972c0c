// The keyword search state that the result windows, auto-execution runs and
// report writers share: the search text, how many search columns are in use
// and the keyword of each slot. The keyword search reads it; the factory
// reset clears it.
#pragma once

constexpr int kKeywordSlots = 2;
constexpr int kKeywordSize = 128;  // 127 bytes and the NUL

// The search text: several keywords separated by blanks; a part in double
// quotes may hold blanks.
extern char g_keyword[kKeywordSize];
// Search columns in use: 0, 1 or 2.
extern int g_keyword_slot_count;
// The keyword of each slot.
extern char g_keyword_slots[kKeywordSlots][kKeywordSize];

// Stores text cut to 127 bytes as the search text; a longer text is cut in
// the caller's buffer too. The slot is not used. Returns 0.
int set_keyword(int slot, char* text);
// Sets the number of search columns in use when n is 0, 1 or 2 (any other
// value is ignored). Returns 0.
int set_keyword_slots(int n);
int get_keyword_slots();

// Copies the next word of text into slot (at most 127 bytes): blanks (0x20)
// before it are skipped, a blank outside double quotes ends it once something
// was copied, double quotes that open or close a quoted part are not copied.
// Returns the number of bytes of text consumed.
int keyword_next(const char* text, char* slot);
