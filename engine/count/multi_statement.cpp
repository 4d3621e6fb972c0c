// The multi-statement count and its adjustment of a record's steps.
#include "engine/count/multi_statement.h"

#include <cstdint>

#include "config/text_utils.h"
#include "engine/count/comment_scan.h"
#include "engine/count/scan_common.h"
#include "engine/count/scan_tables.h"
#include "engine/count/script_block.h"
#include "engine/count/string_scan.h"
#include "engine/count/token_scan.h"

using namespace count_detail;

namespace {

constexpr int kMaxSeparators = 8;

// Adds to stop the bytes at which the separator text can begin a match.
void add_first_bytes(std::uint8_t stop[256], const char* text, int dlnonflg) {
  const unsigned char b = ub(text[0]);
  stop[b] = 1;
  if (dlnonflg == 1) {
    // A pattern space matches any byte up to 0x20.
    if (b == ' ')
      for (int c = 0; c <= 0x20; ++c) stop[c] = 1;
  } else if (b == ' ' || b == '\t') {
    stop[static_cast<unsigned char>(' ')] = stop[static_cast<unsigned char>('\t')] = 1;
  }
}

// True when the line of the text ends at p: a line end of the code (for code
// 3 also CR LF) or the end of the text (a NUL byte, or the length reached).
bool line_ends_at(const char* p, int position, int length, int code) {
  if (position >= length || *p == 0) return true;
  if (is_line_end(p, code) == 1) return true;
  return code == 3 && p[0] == '\r' && p[1] == '\n';
}

}  // namespace

int count_multistmt(char* text, int length, lang_def* def, int code, int cmtmlflg, int dlnonflg, int encoding) {
  for (int k = 0; k < token_items(def); ++k) def->cntstrs[k].depth = 0;
  const int separators = clamp_count(def->multjdg_count, kMaxSeparators);
  if (separators == 0 || length <= 0) return 0;

  const scan_tables& t = scan_tables_of(def);
  std::uint8_t stop[256];
  build_stop_table(stop, t, kScanComment | kScanString | kScanToken | kScanOperand, nullptr, encoding);
  bool tried[kMaxSeparators];
  for (int k = 0; k < separators; ++k) {
    const char* s = def->multjdgs[k].text;
    tried[k] = s[0] != 0 && (dlnonflg == 1 || (s[0] != '\r' && s[0] != '\n'));
    if (tried[k]) add_first_bytes(stop, s, dlnonflg);
  }

  int count = 0;
  int i = 0;
  while (i < length) {
    while (!stop[ub(text[i])]) ++i;
    if (i >= length) break;
    int n = scan_delimited(t, text, i, length, nullptr, code, cmtmlflg, 0, encoding);
    if (n == 0) n = scan_string_literal(t, text, i, length, nullptr, code, encoding);
    if (n == 0) n = scan_operand_literal(t, text, i, length, code, cmtmlflg, encoding);
    if (n) {
      i += n;
      continue;
    }
    int item = -1, kind = 0;
    const int token = token_scan(t, def, text + i, i, &item, &kind, code, nullptr);
    int step = 0;
    for (int k = 0; k < separators; ++k) {
      if (!tried[k]) continue;
      const multjdg_rec& m = def->multjdgs[k];
      int used = 0;
      const int r = dlnonflg == 1 ? match_loose_ctl(text + i, m.text, &used) : match_loose(0, text + i, m.text, &used);
      if (r != 0 || used < 1) continue;
      if (m.item >= 0 && (m.item >= token_items(def) || def->cntstrs[m.item].depth != m.value)) continue;
      if (dlnonflg != 1 && line_ends_at(text + i + used, i + used, length, code)) continue;
      ++count;
      step = used;
      break;
    }
    if (step == 0) step = token ? token : char_step(text + i, encoding);
    i += step;
  }
  return count;
}

int multistmt_adjust(module_rec* rec, int separators, int dlnonflg) {
  if (dlnonflg == 1) {
    rec->total_steps += separators - rec->actual_steps;
    rec->uncounted_lines += rec->actual_steps - separators;
    rec->actual_steps = separators;
  } else {
    rec->total_steps += separators;
    rec->uncounted_lines -= separators;
    rec->actual_steps += separators;
  }
  return 0;
}
