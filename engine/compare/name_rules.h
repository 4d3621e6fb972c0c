// String-replacement rules for pairing modules by name: a rule file rewrites
// the after-change or the before-change text of a class or module name before
// the two are compared, so that renamed classes and modules still pair. The
// rules touch only the copies that are compared; records keep their names.
//
// The rule list is the rule file's lines as text, in file order, owned by the
// caller (the main window keeps it for the comparison table); the number of
// rules in force is g_namerule_count, 0 when no rules apply. A rule is parsed
// afresh from its line each time it is applied.
//
// Rule line: fields separated by commas, without quoting or trimming (blanks
// belong to the texts); a run of commas is one separator, so no field is
// empty: kind (1 after-change text, 2 before-change text, anything else does
// nothing), flag (1 only when the whole text equals the from text, anything
// else every occurrence), from text, to text, optional class-name condition.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using namerule_list = std::vector<std::string>;

// Room for a rule text or a replaced name with its NUL (255 bytes kept).
constexpr int kNameruleTextSize = 256;

struct namerule_rec {
  std::uint8_t kind;  // 1 changes the after-change text, 2 the before-change text, 0 nothing
  std::uint8_t flag;  // 0 every occurrence, 1 only when the whole text equals from_text
  char from_text[kNameruleTextSize];
  char to_text[kNameruleTextSize];
  char cond_text[kNameruleTextSize];  // class name the side must have; empty for any
};

// The number of lines of the rule list in force; 0 when no rules apply.
extern int g_namerule_count;

// Loads the rule file named by the settings into rules when the settings
// [CGSTRFLG] is 1 and [CGSTRPTH] is not empty, and sets g_namerule_count to
// its number of non-empty lines (0 otherwise). Lines longer than 1022 bytes
// keep their first 1022. Returns 0, or -1 when the file cannot be opened
// (no rules then apply and rules is left as it was).
int namerule_load(namerule_list& rules);

// No rules apply until the next load.
void namerule_clear();

// Parses line index of rules into out; an index outside the rules in force,
// or a malformed line, gives a rule of kind 0. Returns 0.
int namerule_parse(const namerule_list& rules, int index, namerule_rec* out);

// Copies after_text and before_text (cut to 255 bytes) into after_buf and
// before_buf and applies the rules in force to them in list order, kind 1 to
// the after buffer and kind 2 to the before buffer. Each buffer holds
// kNameruleTextSize bytes; on entry it holds the class name that its side's
// rules with a condition are tested against (empty for none). compare_mode 1
// compares the condition and the whole text of flag-1 rules ignoring ASCII
// case, any other value exactly; occurrences are always found exactly.
// Returns 0.
int namerule_apply(const char* after_text, const char* before_text, char* after_buf, char* before_buf,
                   const namerule_list& rules, int compare_mode);
