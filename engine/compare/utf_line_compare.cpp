// UTF-16 line comparison by a line-preserving re-encoding of the units and
// the byte line comparison.
#include "engine/compare/utf_line_compare.h"

#include <string>

#include "engine/compare/line_compare.h"

namespace {

// Every unit on its own as UTF-8 (a lone surrogate too), so that equal unit
// sequences give equal byte sequences and unequal ones unequal bytes; bytes
// above 0x7F never fold as ASCII letters.
std::string unit_bytes(const char16_t* text, int units) {
  std::string out;
  if (text == nullptr || units <= 0) return out;
  out.reserve(static_cast<std::size_t>(units) + 1);
  for (int i = 0; i < units; ++i) {
    const unsigned u = text[i];
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (u >> 6)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (u >> 12)));
      out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return out;
}

}  // namespace

int utf_linecmpare(const char16_t* after, int after_units, const char16_t* before, int before_units, int delcflg,
                   int bdelcflg, int reused, int delimit, int judge, int case_opt, platform::Progress* progress,
                   int* same, int* deleted) {
  std::string a = unit_bytes(after, after_units);
  std::string b = unit_bytes(before, before_units);
  const int a_len = static_cast<int>(a.size());
  const int b_len = static_cast<int>(b.size());
  return linecmpare(a.data(), a_len, b.data(), b_len, delcflg, bdelcflg, reused, delimit, judge, case_opt,
                    progress, same, deleted);
}
