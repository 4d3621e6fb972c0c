// The fast paths of the line analysis give the results of plain byte loops:
// the walks that search sixteen bytes at a time for a few stop bytes agree
// with the same walks over stop sets too large for that search, and the
// block-wise line counters agree with line-by-line references, on random
// texts whose lines and comments cross the 16-byte blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "config/byte_class.h"
#include "config/text_utils.h"
#include "def_builder.h"
#include "engine/count/byte_scan.h"
#include "engine/count/line_passes.h"
#include "engine/count/nocount_scan.h"
#include "engine/count/preprocessor.h"
#include "engine/count/step_count.h"
#include "engine/count/stop_finder.h"
#include "engine/count/text_encoding.h"

namespace {

using test::def_builder;
using test::text_buf;

// Pieces the rules react to, and a few that only fill lines. Control bytes
// 0x01..0x06 never occur: the wide definition's extra items begin with them.
std::string random_text(std::mt19937& rng) {
  static const char* const pieces[] = {
      "/*", "*/", "//", "\"", "'", "\\", "\n", "\r", "\r\n", " ", "\t", "#ifdef X", "#else", "#endif",
      "#if A && B", "#elif 1", "/*@", "@*/", "#NC", "NOISE", "{", "}", ";", "int x = 1;", "abcdefghijklmnop",
      "                 ", "\x81\x40", "\x95\x5C", "\xE3\x80\x80", "\xA1\xA1", "\x1B$B!!\x1B(B", "\xFF", "*",
  };
  constexpr int kPieces = sizeof pieces / sizeof pieces[0];
  std::string s;
  const int n = 1 + static_cast<int>(rng() % 80);
  for (int k = 0; k < n; ++k) {
    const unsigned r = rng() % (kPieces + 2);
    if (r == kPieces)
      s += '\0';
    else if (r == kPieces + 1)
      s.append(rng() % 40, static_cast<char>("\0 \nx*"[rng() % 5]));
    else
      s += pieces[r];
  }
  return s;
}

void common_rules(def_builder& d) {
  d.comment("//", {});
  d.string("\"", "\"", "\\");
  d.string("'", "'", "\\");
  d.nocount("/*@", {"@*/"});
  d.nocount("#NC", {});
  d.prepro(0, {"#ifdef", "#else", "#endif"}, {1, 0, 0});
  d.prepro(0, {"#if", "#elif", "#else", "#endif"}, {2, 2, 0, 0});
  d.delstr("NOISE");
  d.token("{", {"}"});
}

// Stop sets of a few bytes: searched sixteen bytes at a time.
void narrow_rules(def_builder& d) {
  d.comment("/*", {"*/"});
  common_rules(d);
}

// The same rules with items that never match but widen every stop set, so
// that every walk goes byte by byte.
void wide_rules(def_builder& d) {
  d.comment("/*", {"*/", "\x01", "\x02", "\x03", "\x04", "\x05", "\x06"});
  common_rules(d);
  for (const char* start : {"\x01" "a", "\x02" "a", "\x03" "a", "\x04" "a", "\x05" "a", "\x06" "a"}) {
    d.comment(start, {});
    d.delstr(start);
  }
  for (const char* start : {"\x01", "\x02", "\x03", "\x04", "\x05", "\x06"}) d.string(start, start, "");
}

TEST(FastPaths, WalksAgreeWithByteByByteWalks) {
  def_builder narrow, wide;
  narrow_rules(narrow);
  wide_rules(wide);
  std::mt19937 rng(20240611);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = random_text(rng);
    const int code = static_cast<int>(rng() % 4);
    const int encoding = static_cast<int>(rng() % 5);
    const int nesting = static_cast<int>(rng() % 2);
    const int mode = static_cast<int>(rng() % 3);
    SCOPED_TRACE(testing::Message() << "round " << round << " code " << code << " encoding " << encoding);
    auto both = [&](const char* pass, auto run) {
      text_buf a(text), b(text);
      const int ra = run(a, narrow.get());
      const int rb = run(b, wide.get());
      EXPECT_EQ(ra, rb) << pass;
      EXPECT_EQ(a.str(), b.str()) << pass;
    };
    both("measure_comments", [&](text_buf& t, const lang_def* d) {
      return measure_comments(t.data(), t.length(), d, code, nesting, encoding);
    });
    both("trim_line_blanks", [&](text_buf& t, const lang_def* d) {
      return trim_line_blanks(t.data(), t.length(), d, code, encoding, mode);
    });
    both("strip_nocount", [&](text_buf& t, const lang_def* d) {
      return strip_nocount(t.data(), t.length(), d, code, nesting, encoding);
    });
    both("pp_strip", [&](text_buf& t, const lang_def* d) {
      return pp_strip(0, t.data(), t.length(), d, code, nesting, encoding, kPpFillCount);
    });
    both("blank_delstr", [&](text_buf& t, const lang_def* d) {
      return blank_delstr(t.data(), t.length(), d, code, encoding);
    });
    {
      // The line count the passes take on their way is that of the text
      // squeezed, with every one-byte line end.
      text_buf t(text);
      sys_settings s{};
      s.delimit = code;
      s.eofflg = round % 2;
      s.noneflg = mode % 2;
      s.cmtmlflg = nesting;
      module_rec r{};
      int actual = -2;
      count_passes(0, t.data(), t.length(), &s, narrow.get(), &r, kCountModeCount, encoding, &actual);
      int length = t.length();
      squeeze_nuls(t.data(), &length);
      if (code == 0)
        EXPECT_EQ(-1, actual);
      else
        EXPECT_EQ(count_lines(t.data(), length, code, s.eofflg), actual);
    }
    both("count_file", [&](text_buf& t, const lang_def* d) {
      sys_settings s{};
      s.delimit = code;
      s.eofflg = 1;
      s.noneflg = 1;
      s.cmtmlflg = nesting;
      module_rec r{};
      r.text_encoding = static_cast<std::uint8_t>(encoding);
      int length = t.length();
      count_file(0, t.data(), &length, &s, d, &r, kCountModeCount);
      return r.total_steps * 1000000 + r.actual_steps * 1000 + r.empty_steps + r.comment_bytes;
    });
  }
}

// A group's stop set of seven bytes below 0x80 (CR, LF, "#", "/", the two
// quotes and "@", as in C#) fits the 16-byte search only where the walk may
// pass line ends: the group's walk then searches without them, and blanks
// what the byte-by-byte walk blanks, in every encoding, with either fill.
TEST(FastPaths, GroupWalkWithoutLineEndsAgreesWithByteByByteWalk) {
  def_builder middle, wide;
  narrow_rules(middle);
  middle.string("@\"", "\"", "");
  wide_rules(wide);
  wide.string("@\"", "\"", "");
  std::mt19937 rng(20261213);
  for (int round = 0; round < 3000; ++round) {
    std::string text = random_text(rng);
    for (char& c : text)
      if (c == '*' && rng() % 3 == 0) c = '@';
    const int code = static_cast<int>(rng() % 4);
    const int nesting = static_cast<int>(rng() % 2);
    const int encoding = static_cast<int>(rng() % 5);
    const char fill = rng() % 2 ? kPpFillCount : kPpFillCut;
    SCOPED_TRACE(testing::Message() << "round " << round << " code " << code << " encoding " << encoding);
    text_buf a(text), b(text);
    EXPECT_EQ(pp_strip(round % 2, a.data(), a.length(), middle.get(), code, nesting, encoding, fill),
              pp_strip(round % 2, b.data(), b.length(), wide.get(), code, nesting, encoding, fill));
    EXPECT_EQ(a.str(), b.str());
  }
}

// Line-by-line references of the counters.
int line_end_at(const std::string& t, std::size_t i, int code) {
  if (code == 0) return (i + 1 < t.size() && t[i] == '\r' && t[i + 1] == '\n') ? 2 : 0;
  if (code == 1) return t[i] == '\r' ? 1 : 0;
  return t[i] == '\n' ? 1 : 0;
}

bool blank_by_flag(const std::string& line, int encoding) {
  bool two_byte = false;
  for (std::size_t i = 0; i < line.size();) {
    const unsigned char b = static_cast<unsigned char>(line[i]);
    if (encoding == 4 && b == 0x1B) {
      two_byte = line.compare(i, 3, "\x1B$B") == 0;
      i += 3;
    } else if (b <= 0x20) {
      ++i;
    } else if (encoding == 4 && two_byte && line.compare(i, 2, "!!") == 0) {
      i += 2;
    } else if (encoding == 1 && line.compare(i, 3, "\xE3\x80\x80") == 0) {
      i += 3;
    } else if (encoding == 2 && line.compare(i, 2, "\x81\x40") == 0) {
      i += 2;
    } else if (encoding == 3 && line.compare(i, 2, "\xA1\xA1") == 0) {
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

TEST(FastPaths, LineCountersAgreeWithLineByLineReferences) {
  std::mt19937 rng(7);
  for (int round = 0; round < 4000; ++round) {
    const std::string text = random_text(rng);
    const int code = static_cast<int>(rng() % 4);
    const int encoding = static_cast<int>(rng() % 5);
    SCOPED_TRACE(testing::Message() << "round " << round << " code " << code << " encoding " << encoding);

    int lines = 0, empty0 = 0, empty1 = 0, removed = 0;
    std::string cleaned = text;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int le = line_end_at(text, i, code);
      if (!le) continue;
      ++lines;
      const std::string line = text.substr(start, i - start);
      if (line.empty()) ++empty0;
      if (blank_by_flag(line, encoding)) ++empty1;
      if (line.find_first_not_of(std::string("\0\r\n", 3)) == std::string::npos) {
        std::size_t from = (code == 3 && i > start && text[i - 1] == '\r') ? i - 1 : i;
        for (std::size_t k = from; k < i + le; ++k) cleaned[k] = '\0';
        removed += static_cast<int>(i + le - from);
      }
      start = i + le;
      i += le - 1;
    }
    const bool tail_text = std::any_of(text.begin() + static_cast<long>(start), text.end(),
                                       [](char c) { return static_cast<unsigned char>(c) > 0x20; });

    text_buf t(text);
    EXPECT_EQ(lines, count_lines(t.data(), t.length(), code, 0));
    EXPECT_EQ(lines + (tail_text ? 1 : 0), count_lines(t.data(), t.length(), code, 1));
    EXPECT_EQ(empty0, count_empty_lines(t.data(), t.length(), code, encoding, 0));
    EXPECT_EQ(empty1, count_empty_lines(t.data(), t.length(), code, encoding, 1));
    for (int eof : {0, 1}) {
      int lines_met = -1;
      EXPECT_EQ(empty1, count_empty_lines(t.data(), t.length(), code, encoding, 1, eof, &lines_met));
      EXPECT_EQ(count_lines(t.data(), t.length(), code, eof), lines_met) << "eof " << eof;
      EXPECT_EQ(empty0, count_empty_lines(t.data(), t.length(), code, encoding, 0, eof, &lines_met));
      EXPECT_EQ(count_lines(t.data(), t.length(), code, eof), lines_met) << "eof " << eof;
    }
    EXPECT_EQ(removed, remove_blank_lines(t.data(), t.length(), code));
    EXPECT_EQ(cleaned, t.str());
    // The removal that also counts the kept line ends and the kept lines
    // empty by the blank rule counts what walks over the text it leaves would.
    text_buf k(text), left(cleaned);
    int kept_empty = -1, kept_lines = -1;
    EXPECT_EQ(removed, remove_blank_lines(k.data(), k.length(), code, encoding, &kept_empty, &kept_lines));
    EXPECT_EQ(cleaned, k.str());
    EXPECT_EQ(count_empty_lines(left.data(), left.length(), code, encoding, 1), kept_empty);
    EXPECT_EQ(count_lines(left.data(), left.length(), code, 0), kept_lines);

    std::string normalized = text;
    for (std::size_t i = 0; i < normalized.size(); ++i)
      if (normalized[i] == '\r') {
        if (i + 1 < normalized.size() && normalized[i + 1] == '\n')
          ++i;
        else
          normalized[i] = '\n';
      }
    text_buf n(text);
    normalize_cr_to_lf(n.data(), n.length(), 3);
    EXPECT_EQ(normalized, n.str());

    const std::size_t high = text.find_first_of(std::string("\x80\x81\x95\xA1\xE3\xFF", 6));
    EXPECT_EQ(high == std::string::npos ? 1 : 0, is_all_ascii(t.data(), t.length()));
    const std::size_t escape = text.find("\x1B$B");
    EXPECT_EQ(escape != std::string::npos && escape < high ? 1 : 0, is_jis_escaped(text.data(), t.length()));
  }
}

TEST(FastPaths, FindSmallStopsAtEveryByteOfItsSet) {
  std::uint8_t table[256] = {};
  table['*'] = table['\n'] = table['"'] = 1;
  table[0] = 1;  // the walk's end marker: passed by the search
  const count_detail::small_byte_set set = count_detail::small_set_of(table);
  ASSERT_TRUE(set.usable);
  EXPECT_FALSE(set.high);
  std::string text(40, 'a');
  text[3] = '\0';
  text[17] = '*';
  text[33] = '"';
  struct find_case {
    int from, length, stop;
  };
  auto expect_stops = [&](std::initializer_list<find_case> cases) {
    for (const find_case& c : cases)
      EXPECT_EQ(c.stop, count_detail::find_small(text.data(), c.from, c.length, set)) << c.from << ".." << c.length;
  };
  expect_stops({{0, 40, 17}, {18, 40, 33}, {34, 34, 34}, {34, 40, 40}});
  // The last sixteen bytes are searched at once: a stop among them before
  // from is passed over; a text shorter than that is searched byte by byte.
  text[30] = '*';
  text[37] = '"';
  expect_stops({{34, 40, 37}, {18, 40, 30}, {38, 40, 40}, {0, 12, 12}, {5, 18, 17}});
  text[20] = '\x90';
  EXPECT_EQ(20, count_detail::find_small(text.data(), 18, 40, set, true));
  table[0x90] = 1;
  EXPECT_TRUE(count_detail::small_set_of(table).high);
  for (int b = 'A'; b < 'A' + 7; ++b) table[b] = 1;
  EXPECT_FALSE(count_detail::small_set_of(table).usable);
}

// A walk by a stop table, as module cutting walks: a NUL inside the text
// passed like a plain byte, the passed byte (0 for none) counted where the
// walk goes over it, every other stop noted with the count so far, and after
// some stops a jump ahead as a comment or string scan makes. With a finder it searches first and goes on byte by byte from where
// the search gives up.
struct stop_filter {
  int first = -1;  // none
  bool any_next = true;
  unsigned char next = 0;
  bool whole_word = false;
  std::uint8_t words[256] = {};  // bytes dismissed after a word byte
  // Bytes dismissed where the byte after them is not among their nexts, or
  // the byte after that not among their thirds.
  int pairs = 0;
  unsigned char pair_first[12] = {};
  count_detail::byte_set_words pair_next[12] = {};
  count_detail::byte_set_words pair_third[12] = {};
  // Whether the walk dismisses the stop at pos, as module cutting dismisses
  // a byte that only whole-word tokens begin with, or whose tokens all go on
  // with one byte.
  bool dismisses(const char* p, int pos) const {
    const auto b = static_cast<unsigned char>(p[pos]);
    const bool after_word = pos > 0 && bytes::is_word(static_cast<unsigned char>(p[pos - 1]));
    if (words[b] && after_word) return true;
    for (int k = 0; k < pairs; ++k)
      if (pair_first[k] == b && (!pair_next[k].has(static_cast<unsigned char>(p[pos + 1])) ||
                                 !pair_third[k].has(static_cast<unsigned char>(p[pos + 2]))))
        return true;
    if (b != first) return false;
    return (whole_word && after_word) || (!any_next && static_cast<unsigned char>(p[pos + 1]) != next);
  }
};

// With optional, the walk passes the passed byte only while its state (the
// stops met so far) says so, and the search is asked the same.
std::string walk_stops(const char* p, int length, const std::uint8_t table[256], unsigned char passed,
                       const stop_filter& filter, count_detail::stop_finder* finder, bool optional = false) {
  std::string out;
  int pos = 0, count = 0, stops = 0;
  while (pos < length) {
    const bool pass_now = !optional || stops % 3 != 1;
    if (finder != nullptr) {
      int n = 0;
      pos = optional ? finder->next_asking(p, pos, length, &n, [&] { return pass_now; })
                     : finder->next(p, pos, length, &n);
      count += n;
    }
    while (pos < length && !table[static_cast<unsigned char>(p[pos])]) ++pos;
    if (pos >= length) break;
    if (p[pos] == '\0' || filter.dismisses(p, pos)) {  // a plain byte inside the text, or dismissed
      ++pos;
      continue;
    }
    if (passed != 0 && static_cast<unsigned char>(p[pos]) == passed && pass_now) {
      ++count;
      ++pos;
      continue;
    }
    ++stops;
    out += std::to_string(pos) + ':' + std::to_string(count) + ' ';
    pos += 1 + (pos % 5 == 0 ? pos % 23 : 0);
  }
  return out + "end:" + std::to_string(count);
}

// The search never passes a byte of the table that the walk would not
// dismiss, and counts the passed byte exactly, whatever the table (bytes from
// 0x80 that share the search's buckets with ASCII ones included) and filter,
// across its 64-byte blocks and in the text's last bytes, which it leaves to
// the byte-by-byte walk.
TEST(FastPaths, StopFinderMeetsEveryStopAndCountsWhatItPasses) {
  std::mt19937 rng(11);
  for (int round = 0; round < 2000; ++round) {
    std::string text = random_text(rng);
    static const char* const words[] = {"a__b", " __a", "_", "ab", "x_", "\x81_"};
    while (text.size() < 150) text += random_text(rng) + words[rng() % 6];
    std::uint8_t table[256] = {};
    const int stops = 1 + static_cast<int>(rng() % 24);
    for (int k = 0; k < stops; ++k) table[rng() % 256] = 1;
    table['\n'] = 1;
    table[0] = 1;  // the walk's end marker
    const unsigned char passed = round % 3 == 0 ? 0 : '\n';
    SCOPED_TRACE(testing::Message() << "round " << round);

    stop_filter filter;
    if (round % 2 == 0) {
      const char firsts[] = "_a\"{\x81";
      filter.first = static_cast<unsigned char>(firsts[rng() % 5]);
      table[filter.first] = 1;
      filter.whole_word = rng() % 2 == 0;
      filter.any_next = filter.whole_word && rng() % 2 == 0;
      filter.next = static_cast<unsigned char>("_b\n "[rng() % 4]);
    }

    // Bytes of the table filtered after word bytes (at times of more than
    // eight high halves), and bytes filtered by the byte after them (at
    // times more than eight).
    if (round % 4 >= 2) {
      for (int k = 0; k < 2 + static_cast<int>(rng() % 14); ++k) {
        const auto b = static_cast<unsigned char>(round % 8 >= 6 ? rng() % 256 : "_abcdefxyzABZ09\x81{"[rng() % 18]);
        if (b == 0 || b == '\n') continue;
        filter.words[b] = 1;
        table[b] = 1;
      }
      filter.pairs = static_cast<int>(rng() % 12);
      for (int k = 0; k < filter.pairs; ++k) {
        filter.pair_first[k] = static_cast<unsigned char>(k % 3 == 0 ? 1 + rng() % 255 : "_ab.=\"{x"[rng() % 8]);
        if (filter.pair_first[k] == '\n') filter.pair_first[k] = 'q';
        table[filter.pair_first[k]] = 1;
        for (int n = 0; n < 1 + static_cast<int>(rng() % 4); ++n) {
          const auto c = static_cast<unsigned char>(n == 0 ? "_b\n a"[rng() % 5] : rng() % 256);
          filter.pair_next[k].w[c >> 6] |= std::uint64_t{1} << (c & 63);
        }
        // Any third byte at times, else a few.
        if (rng() % 3 == 0) {
          for (std::uint64_t& w : filter.pair_third[k].w) w = ~std::uint64_t{0};
        } else {
          for (int n = 0; n < 1 + static_cast<int>(rng() % 4); ++n) {
            const auto c = static_cast<unsigned char>(n == 0 ? "_b\n a"[rng() % 5] : rng() % 256);
            filter.pair_third[k].w[c >> 6] |= std::uint64_t{1} << (c & 63);
          }
        }
      }
    }

    text_buf t(text);
    // The search may leave a dismissed byte as a stop, never the other way:
    // the walk by the table dismisses what the search did not.
    // A finder set up as the walk sets it, with the passed byte kept as a
    // stop (optional) or not.
    const auto set_up = [&](count_detail::stop_finder& finder, bool optional, bool narrow) {
      finder.reset(table, passed, optional);
      if (filter.first >= 0)
        finder.filter(static_cast<unsigned char>(filter.first), filter.any_next, filter.next, filter.whole_word);
      if (round % 4 >= 2) {
        finder.filter_words(filter.words);
        finder.filter_next(filter.pair_first, filter.pair_next, filter.pairs, filter.pair_third);
      }
      if (narrow) finder.narrow();
    };
    const std::string expected = walk_stops(t.data(), t.length(), table, passed, filter, nullptr);
    for (const bool narrow : {false, true}) {
      count_detail::stop_finder finder;
      set_up(finder, false, narrow);
      EXPECT_EQ(expected, walk_stops(t.data(), t.length(), table, passed, filter, &finder)) << "narrow " << narrow;
    }
    // The passed byte kept a stop of the search, passed where the walk asks.
    if (passed != 0) {
      const std::string asked = walk_stops(t.data(), t.length(), table, passed, filter, nullptr, true);
      for (const bool narrow : {false, true}) {
        count_detail::stop_finder finder;
        set_up(finder, true, narrow);
        EXPECT_EQ(asked, walk_stops(t.data(), t.length(), table, passed, filter, &finder, true)) << "optional, narrow "
                                                                                                 << narrow;
      }
    }
  }
}

}  // namespace
