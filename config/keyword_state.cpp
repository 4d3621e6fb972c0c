// Storage and small operations of the keyword search state.
#include "config/keyword_state.h"

#include <cstring>

#include "config/fixed_text.h"

char g_keyword[kKeywordSize];
int g_keyword_slot_count = 0;
char g_keyword_slots[kKeywordSlots][kKeywordSize];

int set_keyword(int /*slot*/, char* text) {
  if (text == nullptr) {
    g_keyword[0] = '\0';
    return 0;
  }
  if (std::strlen(text) >= kKeywordSize) text[kKeywordSize - 1] = '\0';
  copy_cut(g_keyword, text);
  return 0;
}

int set_keyword_slots(int n) {
  if (n >= 0 && n <= kKeywordSlots) g_keyword_slot_count = n;
  return 0;
}

int get_keyword_slots() { return g_keyword_slot_count; }

int keyword_next(const char* text, char* slot) {
  int pos = 0;
  int written = 0;
  int counted = 0;  // characters copied since the word began or a quote opened
  bool quoted = false;
  while (text[pos] == ' ') ++pos;
  for (; text[pos] != '\0'; ++pos) {
    char c = text[pos];
    // Outside quotes, a blank ends the word only after something was counted. For example, in `"a
    // b" c` the blank inside the quotes is copied, and the blank after the closing quote ends the
    // word "a b".
    if (c == ' ' && !quoted && counted > 0) break;
    if (c == '"' && !quoted) {
      quoted = true;
      counted = 0;
      continue;
    }
    // A quote directly after an opening quote (counted 0) is copied as a character, so `""` yields
    // a slot holding one quote.
    if (c == '"' && counted > 0) {
      quoted = false;
      continue;
    }
    // Bytes past 127 are still consumed and counted, but not copied.
    if (written < kKeywordSize - 1) slot[written++] = c;
    ++counted;
  }
  slot[written] = '\0';
  // pos stays on the blank that ended the word; the next call skips it.
  return pos;
}
