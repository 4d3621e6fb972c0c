// The UTF-16 cutter: narrowing with a position map, the byte cutter over the
// narrowed text, and the offsets mapped back to the UTF-16 file.
#include "engine/count/utf_module_cut.h"

#include <string>
#include <vector>

#include "config/fixed_text.h"
#include "engine/count/module_cut.h"
#include "platform/codepage.h"

namespace {

constexpr int kShiftJis = 2;

bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The text narrowed to CP932 (five NUL bytes after it) and, for every narrowed
// byte position and the end, the unit it comes from. A zero unit at the start
// (the blanked byte-order mark) is left out; position 0 still maps to unit 0.
struct narrowed_text {
  std::vector<char> bytes;
  std::vector<int> unit_of;
};

narrowed_text narrow(const char16_t* text, int units) {
  narrowed_text n;
  n.bytes.reserve(static_cast<std::size_t>(units) + 5);
  n.unit_of.reserve(static_cast<std::size_t>(units) + 1);
  int i = (units > 0 && text[0] == 0) ? 1 : 0;
  while (i < units) {
    const char16_t u = text[i];
    const int width = (is_high_surrogate(u) && i + 1 < units && is_low_surrogate(text[i + 1])) ? 2 : 1;
    if (u < 0x80) {
      n.bytes.push_back(static_cast<char>(u));
      n.unit_of.push_back(n.unit_of.empty() ? 0 : i);
    } else {
      const std::string cp = platform::utf16_to_cp932(reinterpret_cast<const unsigned char*>(text + i),
                                                      static_cast<std::size_t>(width), false);
      // A character without a CP932 form still takes a place in the text.
      const std::string one = cp.empty() ? std::string("?") : cp;
      for (std::size_t k = 0; k < one.size(); ++k) {
        n.bytes.push_back(one[k]);
        n.unit_of.push_back(n.unit_of.empty() ? 0 : i);
      }
    }
    i += width;
  }
  n.unit_of.push_back(units);
  n.bytes.insert(n.bytes.end(), 5, '\0');
  return n;
}

// Byte position b of the narrowed text as a byte offset of the UTF-16 file.
std::int64_t file_offset(const narrowed_text& n, std::int64_t b) {
  if (b < 0) return 0;
  const auto last = static_cast<std::int64_t>(n.unit_of.size()) - 1;
  return static_cast<std::int64_t>(n.unit_of[static_cast<std::size_t>(b < last ? b : last)]) * 2;
}

// The inclusive end e of a narrowed range as the end in the UTF-16 file: the
// byte before the unit that follows it (-1 stays -1).
std::uint32_t file_end(const narrowed_text& n, std::uint32_t end) {
  const auto e = static_cast<std::int32_t>(end);
  if (e < 0) return end;
  return static_cast<std::uint32_t>(file_offset(n, static_cast<std::int64_t>(e) + 1) - 1);
}

void map_record(const narrowed_text& n, module_rec* r) {
  const std::int64_t start = r->range_start;
  r->range_length = static_cast<std::uint32_t>(file_offset(n, start + r->range_length) - file_offset(n, start));
  r->range_start = static_cast<std::uint32_t>(file_offset(n, start));
  r->range_end = file_end(n, r->range_end);
  r->alt_range_start = static_cast<std::uint32_t>(file_offset(n, r->alt_range_start));
  r->alt_range_end = file_end(n, r->alt_range_end);
}

}  // namespace

int utf_modcut_file(int side, const char16_t* text, int units, lang_def* def, const sys_settings& settings,
                    module_rec* records, std::int32_t* count, int* added, const DEdEvar& conv) {
  narrowed_text n = narrow(text, units);
  const int length = static_cast<int>(n.bytes.size()) - 5;
  const std::int32_t first = *count;
  const int full = modcut_file(side, n.bytes.data(), length, def, settings, records, count, added, kShiftJis,
                               conv, 0);
  if (full == 1) return 1;
  for (std::int32_t k = first; k < *count; ++k) map_record(n, &records[k]);

  // The byte cutter leaves a last stretch of one byte open; over units a
  // stretch of one unit (two bytes) is closed all the same.
  if (*count < g_record_capacity && units > 0) {
    module_rec* open = &records[*count];
    const std::int64_t end = static_cast<std::int64_t>(units) * 2 - 1;
    if (open->start_line != 0 && open->range_end == 0 && file_offset(n, open->range_start) < end) {
      map_record(n, open);
      open->range_end = open->alt_range_end = static_cast<std::uint32_t>(end);
      if (open->range_length == 0) open->range_length = static_cast<std::uint32_t>(end - open->range_start + 1);
      ++*count;
      ++*added;
    }
  }
  return 0;
}
