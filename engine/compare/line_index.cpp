// Line identities of two texts for the line comparison (see line_index.h).
#include "engine/compare/line_index.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "config/unit_find.h"
#include "engine/compare/line_units.h"

namespace {

using line_units::fold;

// A line in the form the comparison sees: its units without one trailing CR.
template <class U>
struct line_form {
  const U* text;
  std::int32_t length;  // in units
};

// Upper-cases the ASCII letters a..z among the units of one 64-bit word (eight
// bytes or four 16-bit units) at once; other units, those of 0x80 and above
// included, stay.
template <class U>
inline std::uint64_t fold_word(std::uint64_t w) {
  constexpr int bits = 8 * sizeof(U);
  constexpr std::uint64_t ones = ~0ull / ((1ull << bits) - 1);  // 1 in every unit
  constexpr std::uint64_t top = 1ull << (bits - 1);             // a unit's high bit
  constexpr std::uint64_t high = ones * top;
  const std::uint64_t low = w & ~high;
  const std::uint64_t at_least_a = low + (top - 'a') * ones;     // high bit set where low >= 'a'
  const std::uint64_t above_z = low + (top - 'z' - 1) * ones;    // high bit set where low > 'z'
  const std::uint64_t lower = at_least_a & ~above_z & ~w & high;
  return w - (lower >> (bits - 1 - 5));  // the high bit shifted down to 0x20, the step between the cases
}

inline std::uint64_t mix(std::uint64_t h, std::uint64_t w) {
  h = (h ^ w) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 32);
}

// Hashes eight bytes at a time; the last word is padded with zero bytes.
template <class U>
std::uint64_t hash_form(line_form<U> f, bool ignore_case) {
  std::uint64_t h = 0x243F6A8885A308D3ull ^ static_cast<std::uint64_t>(f.length);
  const char* p = reinterpret_cast<const char*>(f.text);
  std::int32_t n = f.length * static_cast<std::int32_t>(sizeof(U));
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = mix(h, ignore_case ? fold_word<U>(w) : w);
  }
  if (n > 0) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, static_cast<std::size_t>(n));
    h = mix(h, ignore_case ? fold_word<U>(w) : w);
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 33);
}

template <class U>
bool same_form(line_form<U> a, line_form<U> b, bool ignore_case) {
  if (a.length != b.length) return false;
  if (!ignore_case) return a.length == 0 || std::memcmp(a.text, b.text, a.length * sizeof(U)) == 0;
  using unit = std::make_unsigned_t<U>;
  for (std::int32_t i = 0; i < a.length; ++i)
    if (fold(static_cast<unit>(a.text[i])) != fold(static_cast<unit>(b.text[i]))) return false;
  return true;
}

// Splits a cut text into line offsets (one more entry: the length) and line
// forms, stepping exactly as next_line does.
template <class U>
void split_lines(const U* text, std::int32_t length, int delimit, std::vector<std::int32_t>& offset,
                 std::vector<line_form<U>>& forms) {
  const std::int32_t end_width = delimit == 0 ? 2 : 1;
  std::int32_t pos = 0;
  while (pos < length) {
    const U* s = text + pos;
    const U* zero = find_unit(s, static_cast<std::size_t>(length - pos), U(0));
    std::int32_t n = zero ? static_cast<std::int32_t>(zero - s) : length - pos;
    offset.push_back(pos);
    std::int32_t form_length = (n > 0 && s[n - 1] == U('\r')) ? n - 1 : n;
    forms.push_back({s, form_length});
    pos = (n + end_width >= length - pos) ? length : pos + n + end_width;
  }
  offset.push_back(length);
}

}  // namespace

const std::int32_t* line_ids::occ_from(std::int32_t ident, std::int32_t from) const {
  return std::lower_bound(occ_pos + occ_start[ident], occ_end(ident), from);
}

line_ids line_pair_index::view(const side& s) const {
  line_ids v;
  v.id = s.id.data();
  v.offset = s.offset.data();
  v.count = static_cast<std::int32_t>(s.id.size());
  v.occ_start = s.occ_start.data();
  v.occ_pos = s.occ_pos.data();
  v.run = s.run.data();
  return v;
}

bool line_pair_index::build(const char* after, int after_len, const char* before, int before_len, int delimit,
                            int case_opt) {
  return build_units(after, after_len, before, before_len, delimit, case_opt);
}

bool line_pair_index::build(const char16_t* after, int after_len, const char16_t* before, int before_len,
                            int delimit, int case_opt) {
  return build_units(after, after_len, before, before_len, delimit, case_opt);
}

template <class U>
bool line_pair_index::build_units(const U* after, int after_len, const U* before, int before_len, int delimit,
                                  int case_opt) {
  using form = line_form<U>;
  const bool ignore_case = case_opt == 1;
  const U* texts[2] = {after, before};
  const std::int32_t lengths[2] = {texts[0] ? std::max(after_len, 0) : 0, texts[1] ? std::max(before_len, 0) : 0};
  try {
    std::vector<form> forms[2];
    for (int k = 0; k < 2; ++k) {
      sides_[k] = side{};
      split_lines(texts[k], lengths[k], delimit, sides_[k].offset, forms[k]);
    }
    const std::size_t total = forms[0].size() + forms[1].size() + 1;
    std::size_t capacity = 16;
    while (capacity < total * 2) capacity *= 2;
    const std::size_t mask = capacity - 1;

    // Open addressing over identities; identity 0 is the empty line. A slot
    // holds the hash's high half and the identity + 1 (0: free), so that a
    // probe reads one word. The hashes are computed first, so that the slot of
    // a line a few lines ahead can be fetched while this one is looked up.
    std::vector<std::uint64_t> slots(capacity, 0);
    std::vector<form> ident_form;
    ident_form.reserve(total);
    auto intern = [&](form f, std::uint64_t h) {
      const std::uint64_t tag = h & 0xFFFFFFFF00000000ull;
      std::size_t slot = h & mask;
      for (; slots[slot] != 0; slot = (slot + 1) & mask) {
        const std::uint64_t entry = slots[slot];
        const auto ident = static_cast<std::int32_t>((entry & 0xFFFFFFFFull) - 1);
        if ((entry & 0xFFFFFFFF00000000ull) == tag && same_form(ident_form[ident], f, ignore_case)) return ident;
      }
      const auto ident = static_cast<std::int32_t>(ident_form.size());
      slots[slot] = tag | static_cast<std::uint64_t>(ident + 1);
      ident_form.push_back(f);
      return ident;
    };
    static const U kNoUnits[1] = {U(0)};
    const form empty{kNoUnits, 0};
    intern(empty, hash_form(empty, ignore_case));
    constexpr std::size_t kAhead = 8;
    for (int k = 0; k < 2; ++k) {
      const std::size_t n = forms[k].size();
      std::vector<std::uint64_t> hashes(n);
      for (std::size_t i = 0; i < n; ++i) hashes[i] = hash_form(forms[k][i], ignore_case);
      sides_[k].id.resize(n);
      for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(&slots[hashes[i + kAhead] & mask]);
        sides_[k].id[i] = intern(forms[k][i], hashes[i]);
      }
    }

    // Each side's line numbers grouped by identity (counting sort keeps them ascending).
    const std::size_t idents = ident_form.size();
    for (side& s : sides_) {
      s.occ_start.assign(idents + 1, 0);
      for (std::int32_t ident : s.id) ++s.occ_start[ident + 1];
      for (std::size_t i = 0; i < idents; ++i) s.occ_start[i + 1] += s.occ_start[i];
      s.occ_pos.resize(s.id.size());
      std::vector<std::int32_t> fill(s.occ_start.begin(), s.occ_start.end() - 1);
      for (std::size_t line = 0; line < s.id.size(); ++line)
        s.occ_pos[fill[s.id[line]]++] = static_cast<std::int32_t>(line);
      // Stretches of one repeated line, counted from their ends backwards.
      s.run.resize(s.id.size());
      for (std::size_t line = s.id.size(); line-- > 0;)
        s.run[line] = line + 1 < s.id.size() && s.id[line + 1] == s.id[line] ? s.run[line + 1] + 1 : 1;
    }
  } catch (const std::bad_alloc&) {
    sides_[0] = side{};
    sides_[1] = side{};
    return false;
  }
  return true;
}
