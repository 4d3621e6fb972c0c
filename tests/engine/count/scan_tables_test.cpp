/*
 * Tests scan_tables_of, which builds and caches per-definition byte tables. For each first byte,
 * these tables list the items that could start or continue there, so scanners can pass over other
 * positions. A seeded random test checks that the tables never leave out a byte where an item's
 * own matcher matches. Other tests check that a changed definition gets rebuilt tables, and that
 * scan_tables_pin keeps a definition's tables while the cache fills. They also check that
 * scan_tables_run looks at each definition once per run, and that the prepared stop tables equal
 * those from build_stop_table.
 */
#include "engine/count/scan_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/text_utils.h"
#include "def_builder.h"
#include "engine/count/script_block.h"

namespace {

using test::def_builder;

// Random definitions whose texts begin with letters of both cases, blanks,
// stars and other bytes, with and without case folding, against random
// texts: wherever an item's text matches by its own matcher, the tables must
// list the byte there for that item. (They may list more; they only ever
// rule a position out.)
TEST(ScanTables, NeverRuleOutAPositionWhereATextMatches) {
  // Includes letters of both cases, blanks, a star, brackets and a high byte, so case folding,
  // loose blanks and wildcards all get exercised.
  const char alphabet[] = "aAbB \t*{}#/xX\x81";
  unsigned seed = 99;
  // A linear congruential generator with a fixed seed makes every round repeatable; each call
  // yields 15 bits.
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  auto word = [&](int max) {
    std::string w;
    // Words are 1 to max bytes long, drawn from the alphabet without its final NUL.
    int n = 1 + static_cast<int>(next() % max);
    for (int k = 0; k < n; ++k) w += alphabet[next() % (sizeof alphabet - 1)];
    return w;
  };

  for (int round = 0; round < 60; ++round) {
    def_builder d;
    std::string w[12];
    for (auto& s : w) s = word(3);
    // opt switches option 4 on or off at random, and the second comment gets the other choice
    // through 4 - opt.
    const int opt = next() % 2 ? 4 : 0;
    d.comment(w[0].c_str(), {w[1].c_str(), w[2].c_str()}, opt, 1, w[3].c_str(), w[4].c_str());
    d.comment(w[5].c_str(), {}, 4 - opt);
    d.nocount(w[6].c_str(), {w[7].c_str()}, opt);
    d.nocomment(w[8].c_str());
    d.string(w[9].c_str(), w[10].c_str(), "\\");
    d.token(w[11].c_str(), {w[0].c_str(), w[5].c_str()}, opt);
    // The leading "*" gives this script entry a wildcard start; the other entry's start may have
    // none.
    d.script(("*" + w[1]).c_str(), w[2].c_str(), "none", "", next() % 2);
    d.script(w[3].c_str(), w[4].c_str(), "none", "", next() % 2);
    d.prepro(0, {w[6].c_str(), w[7].c_str()}, {0, 0});
    d.delstr(w[8].c_str());
    const scan_tables& t = scan_tables_of(d.get());

    for (int k = 0; k < 40; ++k) {
      std::string text = word(8);
      const char* p = text.c_str();
      const unsigned char b = static_cast<unsigned char>(text[0]);
      int n = 0;
      SCOPED_TRACE(text);
      for (int i = 0; i < d->comment_count; ++i) {
        const comment_rec& c = d->comments[i];
        // Comment items are bits in 64-bit words: item i sits in word i >> 6 at bit i & 63, so
        // item 70 would be bit 6 of word 1.
        const bool listed = (t.comment_start[b][i >> 6] >> (i & 63)) & 1;
        // Only one direction is checked: a match must be listed, while a listed byte with no match
        // is allowed.
        EXPECT_TRUE(match_loose_full(c.options, p, c.texts[0], &n) != 0 || listed) << "comment start " << i;
        bool inside = false;
        for (int j = 1; j <= c.end_count; ++j) inside |= match_loose_full(c.options, p, c.texts[j], &n) == 0;
        if (c.open[0])
          inside |= match_loose(c.options, p, c.open, &n) == 0 || match_loose(c.options, p, c.close, &n) == 0;
        EXPECT_TRUE(!inside || t.comment_inside[i].has(b)) << "inside comment " << i;
      }
      EXPECT_TRUE(!(match_loose(0, p, d->nocomments[0], &n) == 0) || (t.nocomment_start[b] & 1));
      const comment_rec& nc = d->nocounts[0];
      EXPECT_TRUE(!(match_loose(nc.options, p, nc.texts[0], &n) == 0) || (t.nocount_start[b] & 1));
      EXPECT_TRUE(!(match_loose(nc.options, p, nc.texts[1], &n) == 0) || (t.nocount_inside[0].has(b)));
      const string_rec& s = d->strings[0];
      EXPECT_TRUE(!(text.compare(0, std::strlen(s.start), s.start) == 0) || (t.string_start[b] & 1));
      const cntstr_rec& c = d->cntstrs[0];
      EXPECT_TRUE(!(match_loose(c.options, p, c.texts[0], &n) == 0) || (t.token_open[b] & 1));
      EXPECT_TRUE(!(match_loose(c.options, p, c.texts[1], &n) == 0 || match_loose(c.options, p, c.texts[2], &n) == 0) || (t.token_close[b] & 1));
      for (int i = 0; i < d->multscr_count; ++i) {
        const multscr_rec& m = d->multscrs[i];
        EXPECT_TRUE(!(match_wildcard(m.flag, p, m.start, &n) == 0) || (t.script_start[b] & (1u << i)));
        byte_set ends{};
        // The end bytes are compared against wildcard_first_bytes of the end text rather than
        // against a stored table.
        wildcard_first_bytes(m.end, m.flag, ends);
        EXPECT_TRUE(!(match_wildcard(m.flag, p, m.end, &n) == 0) || (ends.has(b)));
      }
      const prepro_rec& pr = d->prepros[0];
      EXPECT_TRUE(!(match_loose(0, p, pr.texts[0], &n) == 0) || (t.prepro_start[b] & 1));
      EXPECT_TRUE(!(match_loose(0, p, pr.texts[1], &n) == 0) || (t.prepro_next[0].has(b)));
      EXPECT_TRUE(!(match_loose(0, p, d->delstrs[0], &n) == 0) || (t.delstr_start[b] & 1));
    }
  }
}

TEST(ScanTables, RebuiltWhenTheDefinitionChanges) {
  def_builder d;
  d.comment("#", {});
  EXPECT_TRUE(scan_tables_of(d.get()).comment_start['#'][0] & 1);
  // copy_cut changes the text in place, and the next scan_tables_of call sees the change without
  // any explicit invalidation.
  copy_cut(d->comments[0].texts[0], "!");
  const scan_tables& t = scan_tables_of(d.get());
  EXPECT_FALSE(t.comment_start['#'][0] & 1);
  EXPECT_TRUE(t.comment_start['!'][0] & 1);
  // With no comments left, '!' loses the comment kind from kinds.
  d->comment_count = 0;
  EXPECT_FALSE(scan_tables_of(d.get()).kinds['!'] & kScanComment);
}

TEST(ScanTables, APinHoldsTheTablesOnlyWhileItLives) {
  def_builder d, other;
  d.comment("#", {});
  other.comment(";", {});
  {
    const scan_tables_pin pin(d.get());
    const scan_tables* pinned = &scan_tables_of(d.get());
    {
      const scan_tables_pin inner(other.get());
      // Definitions met while pinned (more than the cache holds) never take
      // the pinned definitions' tables.
      std::vector<def_builder> many(40);
      for (def_builder& m : many) {
        m.comment("!", {});
        EXPECT_TRUE(scan_tables_of(m.get()).comment_start['!'][0] & 1);
      }
      EXPECT_TRUE(scan_tables_of(other.get()).comment_start[';'][0] & 1);
    }
    // The pinned tables keep their address and contents after the inner pin and the many
    // definitions are gone.
    EXPECT_EQ(pinned, &scan_tables_of(d.get()));
    EXPECT_TRUE(pinned->comment_start['#'][0] & 1);
    EXPECT_FALSE(pinned->comment_start['!'][0] & 1);
  }
  // Once the pin is released, a change is seen again.
  copy_cut(d->comments[0].texts[0], "!");
  EXPECT_TRUE(scan_tables_of(d.get()).comment_start['!'][0] & 1);
}

TEST(ScanTables, ARunChecksEachDefinitionOnceAndOnlyWhileItLasts) {
  def_builder d;
  d.comment("#", {});
  {
    const scan_tables_run run;
    EXPECT_TRUE(scan_tables_of(d.get()).comment_start['#'][0] & 1);
    // Within the run the tables checked once stand: no definition changes
    // during a run, so this change is not looked at.
    copy_cut(d->comments[0].texts[0], "!");
    {
      const scan_tables_run nested;
      EXPECT_TRUE(scan_tables_of(d.get()).comment_start['#'][0] & 1);
    }
    EXPECT_TRUE(scan_tables_of(d.get()).comment_start['#'][0] & 1);
  }
  // After the run ends, the change made during it is picked up.
  EXPECT_TRUE(scan_tables_of(d.get()).comment_start['!'][0] & 1);
  {
    // A new run checks again before it trusts.
    const scan_tables_run run;
    copy_cut(d->comments[0].texts[0], ";");
    EXPECT_TRUE(scan_tables_of(d.get()).comment_start[';'][0] & 1);
  }
}

TEST(ScanTables, PreparedStopTablesAreThoseBuiltAndFollowARebuild) {
  def_builder d;
  d.comment("#", {}).string("\"", "\"", "\\").script("<%", "%>", "x");
  for (const bool scripts : {false, true}) {
    for (const int encoding : {0, 2, 4}) {
      const scan_tables& t = scan_tables_of(d.get());
      const script_stack fresh(d.get());
      std::uint8_t built[256];
      // For each script choice and encoding, a table is built directly and '\n' is added as a
      // stop, matching the last argument of prepared_stop_table.
      count_detail::build_stop_table(built, t, kScanComment | kScanString, scripts ? &fresh : nullptr, encoding);
      built[static_cast<unsigned char>('\n')] = 1;
      const count_detail::prepared_stops& p =
          count_detail::prepared_stop_table(t, kScanComment | kScanString, scripts, encoding, '\n');
      EXPECT_EQ(0, std::memcmp(built, p.stop, sizeof built)) << scripts << " " << encoding;
      // The small set summary of the built table must also agree in usable and count.
      const count_detail::small_byte_set small = count_detail::small_set_of(built);
      EXPECT_EQ(small.usable, p.small.usable);
      EXPECT_EQ(small.count, p.small.count);
    }
  }
  // The definition changes: the tables are rebuilt in their place, and the
  // prepared table with them.
  copy_cut(d->strings[0].start, "'");
  const count_detail::prepared_stops& after =
      count_detail::prepared_stop_table(scan_tables_of(d.get()), kScanString, false, 0, 0);
  EXPECT_TRUE(after.stop[static_cast<unsigned char>('\'')]);
  EXPECT_FALSE(after.stop[static_cast<unsigned char>('"')]);
}

}  // namespace
