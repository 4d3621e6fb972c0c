// The lines of two cut texts as integer identities, so that the line
// comparison tests two lines with one integer comparison and finds the next
// line equal to a given one without scanning. Each text is split into lines
// once; each line is reduced to the form that the comparison sees (one trailing
// CR dropped, ASCII letters folded when case is ignored) and hashed once; lines
// whose forms are equal get the same identity in both texts, confirmed byte by
// byte when their hashes meet. Identity 0 is the empty line, which is also what
// a position at a text's end reads as.
//
// Texts are byte texts (char) or UTF-16 texts (char16_t); offsets count the
// units of the text.
#pragma once

#include <cstdint>
#include <vector>

// One text's lines as seen through a line_pair_index.
struct line_ids {
  const std::int32_t* id = nullptr;         // identity of each line
  const std::int32_t* offset = nullptr;     // unit offset of each line; offset[count] is the length
  std::int32_t count = 0;                   // number of lines
  const std::int32_t* occ_start = nullptr;  // per identity: its first entry in occ_pos (one more entry at the end)
  const std::int32_t* occ_pos = nullptr;    // the line numbers of the text, grouped by identity, ascending
  const std::int32_t* run = nullptr;        // per line: how many lines from it on share its identity

  // The identity at a line number; the end (count) reads as the empty line.
  std::int32_t at(std::int32_t line) const { return line < count ? id[line] : 0; }
  // The lines from `line` on that share its identity, 0 at the end.
  std::int32_t run_at(std::int32_t line) const { return line < count ? run[line] : 0; }
  // The line numbers of identity `ident` from `from` on, up to occ_end(ident).
  const std::int32_t* occ_from(std::int32_t ident, std::int32_t from) const;
  const std::int32_t* occ_end(std::int32_t ident) const { return occ_pos + occ_start[ident + 1]; }
};

class line_pair_index {
 public:
  // Indexes two texts whose line ends of the code `delimit` are already cut
  // into zero units; lengths are in units; `case_opt` 1 ignores ASCII case.
  // Returns false when the memory for the index could not be had (the index
  // is then empty).
  bool build(const char* after, int after_len, const char* before, int before_len, int delimit,
             int case_opt);
  bool build(const char16_t* after, int after_len, const char16_t* before, int before_len, int delimit,
             int case_opt);

  line_ids after() const { return view(sides_[0]); }
  line_ids before() const { return view(sides_[1]); }

 private:
  struct side {
    std::vector<std::int32_t> id, offset, occ_start, occ_pos, run;
  };
  template <class U>
  bool build_units(const U* after, int after_len, const U* before, int before_len, int delimit, int case_opt);
  line_ids view(const side& s) const;
  side sides_[2];
};
