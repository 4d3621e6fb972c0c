// The compare driver over small two-version files: the tally rules for new,
// deleted, unchanged and changed rows, the flags that change them, texts in
// different encodings, and the stop flag.
#include "engine/compare/step_compare.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "config/fixed_text.h"
#include "config/lang_def.h"
#include "config/path_join.h"
#include "config/settings_block.h"
#include "engine/count/def_builder.h"
#include "engine/count/stop_flag.h"
#include "platform/codepage.h"
#include "test_support.h"

namespace {

// Each test changes global state: the settings block, language slot 0, both roots and the stop
// flag. SetUp saves the settings and slot 0 first, and TearDown puts them back, so the tests do
// not depend on each other's order.
class StepCompare : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copies are taken before anything is zeroed, so TearDown can restore whatever the program
    // or an earlier test had set.
    saved_settings_ = std::make_unique<sys_settings>(g_sys_settings);
    saved_def_ = std::make_unique<lang_def>(g_lang_defs[0]);
    // Zeroing the settings starts every flag that is not set below at 0, including usecflg,
    // delcflg, nextlchk, moutusec, noneflg and cmpnoflg. The expected tallies in the tests assume
    // this baseline.
    std::memset(&g_sys_settings, 0, sizeof g_sys_settings);
    g_sys_settings.delimit = 2;
    g_sys_settings.eofflg = 1;
    g_sys_settings.extfile_count = 1;
    test::def_builder d;
    d.name("c").c_like();
    g_lang_defs[0] = *d.get();
    g_after_root[0] = '\0';
    g_before_root[0] = '\0';
    // A stop left set by an earlier test would end this test's run before it counted anything.
    set_stop(0);
  }
  void TearDown() override {
    g_sys_settings = *saved_settings_;
    g_lang_defs[0] = *saved_def_;
    set_stop(0);
  }

  // A whole-file record of a file written with the given bytes.
  module_rec* record(const std::string& name, const std::string& bytes, int encoding = 0) {
    paths_.push_back(dir_.file(name));
    test::write_bytes(paths_.back(), bytes);
    auto rec = std::make_unique<module_rec>();
    std::memset(rec.get(), 0, sizeof *rec);
    rec->path = paths_.back().c_str();
    rec->range_start = rec->alt_range_start = 0;
    // The range end is the index of the last byte, not one past it. For example, "x;\ny;\nz;\n"
    // has 9 bytes, so the range is 0..8. The main range and the alt range both cover the whole
    // file.
    rec->range_end = rec->alt_range_end = static_cast<std::uint32_t>(bytes.size() - 1);
    rec->start_line = rec->alt_start_line = 1;
    // For byte texts, the tests use 1 for UTF-8, 2 for Shift_JIS and 3 for EUC-JP. When is_utf16
    // is set, stored() uses this field for the byte order instead.
    rec->text_encoding = static_cast<std::uint8_t>(encoding);
    records_.push_back(std::move(rec));
    return records_.back().get();
  }

  // A null side stands for a file that exists on only one side. One pair row goes through the same
  // entry point the driver uses for a whole table.
  pair_rec compare(module_rec* after, module_rec* before) {
    pair_rec row{};
    row.after_rec = after;
    row.before_rec = before;
    test::RecordingProgress progress;
    DEdEvar conv;
    // EXPECT rather than ASSERT, so the row is still returned and its tallies are still checked
    // when the run reports an error.
    EXPECT_EQ(stepcmp_run(&row, 1, progress, conv), 0);
    return row;
  }

  test::ScratchDir dir_;
  std::vector<std::string> paths_;
  std::vector<std::unique_ptr<module_rec>> records_;

 private:
  std::unique_ptr<sys_settings> saved_settings_;
  std::unique_ptr<lang_def> saved_def_;
};

// The arguments follow the field order new, original, changed, reused, deleted.
void expect_counts(const pair_rec& r, int n, int o, int c, int u, int d) {
  EXPECT_EQ(r.new_steps, n);
  EXPECT_EQ(r.original_steps, o);
  EXPECT_EQ(r.changed_steps, c);
  EXPECT_EQ(r.reused_steps, u);
  EXPECT_EQ(r.deleted_steps, d);
}

TEST_F(StepCompare, NewAndDeletedRows) {
  module_rec* a = record("a.c", "x = 1;\n// note\ny = 2;\n");
  // The after-only file has three lines, but the comment line does not count, so there are 2 new
  // steps and nothing else.
  expect_counts(compare(a, nullptr), 2, 0, 0, 0, 0);
  module_rec* b = record("b.c", "p;\nq;\nr;\n");
  // A before-only file counts all three lines twice: once as original and once as deleted.
  expect_counts(compare(nullptr, b), 0, 3, 0, 0, 3);
  // With delcflg set, the deleted lines also count as changed, which gives 3 changed.
  g_sys_settings.delcflg = 1;
  expect_counts(compare(nullptr, b), 0, 3, 3, 0, 3);
}

TEST_F(StepCompare, UnchangedRowIsReusedWhole) {
  module_rec* a = record("a.c", "x;\ny;\nz;\n");
  module_rec* b = record("b.c", "x;\n/* gone */\ny;\nz;\n");
  // The extra line exists only on the before side, and it is a comment. The three code lines
  // therefore match one for one and are all reused.
  expect_counts(compare(a, b), 0, 0, 0, 3, 0);
}

TEST_F(StepCompare, ChangedRowTakesOriginalFromTheBeforeSide) {
  module_rec* a = record("a.c", "a;\nb;\nNEW;\nd;\ne;\nf;\n");
  module_rec* b = record("b.c", "a;\nb;\nOLD;\nd;\ne;\nf;\n");
  pair_rec r = compare(a, b);
  EXPECT_EQ(r.new_steps, 0);
  EXPECT_EQ(r.original_steps, 6);
  // Without [USECFLG] every line of a changed module counts as changed.
  EXPECT_EQ(r.changed_steps, 6);
  EXPECT_EQ(r.reused_steps, 0);
  g_sys_settings.usecflg = 1;
  pair_rec u = compare(a, b);
  // With usecflg set, only the differing third line counts as changed (1), and the other five are
  // reused (5). Original stays at 6 because it comes from the before side.
  EXPECT_EQ(u.changed_steps, 1);
  EXPECT_EQ(u.reused_steps, 5);
  EXPECT_EQ(u.original_steps, 6);
}

TEST_F(StepCompare, OneByteCleanedTextCountsAsAbsent) {
  module_rec* a = record("a.c", "// only a comment\n");
  module_rec* b = record("b.c", "p;\nq;\n");
  // Once the comment is removed, the after text is one byte long and counts as no file. The
  // tallies then match a before-only file: 2 original, 2 deleted.
  expect_counts(compare(a, b), 0, 2, 0, 0, 2);
}

TEST_F(StepCompare, SidesInOtherEncodingsCompareInShiftJis) {
  // The same two lines as UTF-8, Shift_JIS and EUC-JP.
  const std::string utf8 = "s = \"\xE6\x97\xA5\xE6\x9C\xAC\";\nt;\n";
  const std::string sjis = "s = \"\x93\xFA\x96\x7B\";\nt;\n";
  const std::string euc = "s = \"\xC6\xFC\xCB\xDC\";\nt;\n";
  module_rec* a = record("a.c", utf8, 1);
  // The same after record is compared twice. Both lines are reused each time, so the UTF-8,
  // Shift_JIS and EUC-JP forms of the string line compare equal.
  expect_counts(compare(a, record("b.c", sjis, 2)), 0, 0, 0, 2, 0);
  expect_counts(compare(a, record("c.c", euc, 3)), 0, 0, 0, 2, 0);
}

// ---- the same texts in every encoding ----

// UTF-8 of BMP units.
std::string utf8_of(const std::u16string& units) {
  // Each unit takes one, two or three bytes, depending on whether it is below 0x80, below 0x800 or
  // above. For example, 0x65E5 gives 0xE0|6, 0x80|0x17 and 0x80|0x25, which is E6 97 A5, the first
  // three bytes of the UTF-8 literal above. Surrogates get no special handling, so callers pass
  // BMP text only.
  std::string out;
  for (char16_t u : units) {
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// UTF-16 file bytes, with or without a byte-order mark.
std::string utf16_file(const std::u16string& units, bool big_endian, bool bom) {
  // put writes the high byte first for big-endian and the low byte first otherwise. A mark of
  // 0xFEFF therefore becomes FF FE in little-endian and FE FF in big-endian.
  std::string out;
  auto put = [&](char16_t u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
  };
  if (bom) put(0xFEFF);
  for (char16_t u : units) put(u);
  return out;
}

// kForms and kFormNames list the same order as the enum, so static_cast<int>(form) indexes the
// names. Index 0 (Shift_JIS) is the reference form, and the loop over forms skips it.
enum class form { sjis, utf8, le_bom, le, be_bom, be, utf8_bom };
constexpr form kForms[] = {form::sjis, form::utf8, form::le_bom, form::le, form::be_bom, form::be, form::utf8_bom};
constexpr const char* kFormNames[] = {"Shift_JIS", "UTF-8",    "UTF-16LE BOM", "UTF-16LE",
                                      "UTF-16BE BOM", "UTF-16BE", "UTF-8 BOM"};

// The defaulted == lets EXPECT_EQ compare a whole tally at once. The operator<< below prints all
// five fields when a comparison fails.
struct counts {
  int n, o, c, u, d;
  bool operator==(const counts&) const = default;
};

std::ostream& operator<<(std::ostream& os, const counts& c) {
  return os << "{new " << c.n << ", original " << c.o << ", changed " << c.c << ", reused " << c.u << ", deleted "
            << c.d << "}";
}

counts counts_of(const pair_rec& r) {
  return {r.new_steps, r.original_steps, r.changed_steps, r.reused_steps, r.deleted_steps};
}

class StepCompareForms : public StepCompare {
 protected:
  // A whole-file record of the text stored in the form.
  module_rec* stored(const std::string& name, const std::u16string& text, form f) {
    switch (f) {
      case form::sjis: return record(name, platform::utf8_to_cp932(utf8_of(text)), 2);
      case form::utf8: return record(name, utf8_of(text), 1);
      case form::utf8_bom: return record(name, "\xEF\xBB\xBF" + utf8_of(text), 1);
      default: break;
    }
    const bool big = f == form::be_bom || f == form::be;
    module_rec* r = record(name, utf16_file(text, big, f == form::le_bom || f == form::be_bom));
    // record() zeroed the whole structure, so the UTF-16 flag and the byte order are set
    // afterwards. The byte order is 1 for big-endian and 0 for little-endian.
    r->is_utf16 = 1;
    r->text_encoding = big ? 1 : 0;
    return r;
  }
};

// For each row and each judge value, the Shift_JIS pair is counted first. Only judge 0 is held to
// the written expectation. For every judge, each other stored form must give exactly the Shift_JIS
// tally.
TEST_F(StepCompareForms, SameCountsInEveryEncoding) {
  struct row {
    const char* name;
    const char16_t* after;
    const char16_t* before;
    int blanks;       // [NONEFLG] and [CMPNOFLG]
    counts expected;  // with [USECFLG] 1 and judge "1"
  } rows[] = {
      {"changed non-ASCII line", u"s = \"\u65E5\u672C\";\nt = \"\u80FD\";\nu = 1;\n",
       u"s = \"\u65E5\u672C\";\nt = \"\u8868\";\nu = 1;\n", 0, {0, 3, 1, 2, 0}},
      {"yen and overline", u"p = \"\u00A5100\";\nq = \"\u203E\";\nr;\nadded;\n",
       u"p = \"\u00A5100\";\nq = \"\u203E\";\nr;\n", 0, {0, 3, 1, 3, 0}},
      {"full-width blanks", u"a;\u3000\n\u3000\nb\u3000= 1;\nc;\n", u"a;\nb\u3000= 1;\nc;\nd;\n", 1,
       {0, 4, 0, 3, 1}},
      {"second byte 0x5C", u"/* \u80FD */ x = \"\u30BD\";\ny = \"\u8868\\\\\";\n// \u80FD\nz;\n",
       u"x = \"\u30BD\";\ny = \"\u8868\\\\\";\nz;\nw;\n", 1, {0, 4, 0, 3, 1}},
      {"moved block", u"k;\nl;\n\u80FD;\na;\nb;\nc;\n", u"a;\nb;\nc;\nk;\nl;\n\u80FD;\n", 0, {0, 6, 3, 3, 3}},
  };
  g_sys_settings.usecflg = 1;
  for (const row& r : rows) {
    // The blanks column sets both blank-line flags together.
    g_sys_settings.noneflg = g_sys_settings.cmpnoflg = r.blanks;
    for (int judge : {0, 2, 12}) {
      g_sys_settings.nextlchk = judge;
      const counts sjis = counts_of(compare(stored("a.c", r.after, form::sjis), stored("b.c", r.before, form::sjis)));
      if (judge == 0) {
        EXPECT_EQ(sjis, r.expected) << r.name;
      }
      for (std::size_t f = 1; f < std::size(kForms); ++f) {
        SCOPED_TRACE(testing::Message() << r.name << ", judge " << judge << ", " << kFormNames[f]);
        EXPECT_EQ(counts_of(compare(stored("c.c", r.after, kForms[f]), stored("d.c", r.before, kForms[f]))), sjis);
      }
    }
  }
}

TEST_F(StepCompareForms, Utf16AgainstAByteTextWithTheSameLines) {
  // Characters whose Shift_JIS form widens to another unit (yen sign,
  // overline, wave dash, minus sign, double vertical line, em dash, cent,
  // pound, not sign) and characters that Shift_JIS holds as they are.
  const std::u16string text =
      u"a = \"\u00A5\u203E\u301C\u2212\u2016\u2014\u00A2\u00A3\u00AC\";\n"
      u"b = \"\u65E5\u672C\u80FD\u8868\u30BD\u3000\";\nc;\n";
  // Each UTF-16 form is paired with each byte form, in both directions. Every pairing must reuse
  // all three lines.
  for (form wide : {form::le_bom, form::be}) {
    for (form narrow : {form::sjis, form::utf8}) {
      SCOPED_TRACE(testing::Message() << kFormNames[static_cast<int>(wide)] << " / "
                                      << kFormNames[static_cast<int>(narrow)]);
      expect_counts(compare(stored("a.c", text, wide), stored("b.c", text, narrow)), 0, 0, 0, 3, 0);
      expect_counts(compare(stored("c.c", text, narrow), stored("d.c", text, wide)), 0, 0, 0, 3, 0);
    }
  }
  // Both UTF-16 byte orders compare unit by unit.
  expect_counts(compare(stored("i.c", text, form::le_bom), stored("j.c", text, form::be)), 0, 0, 0, 3, 0);
  // A character that Shift_JIS cannot hold still tells lines apart.
  const std::u16string snow = u"a = \"\u2603\";\nb;\n";
  const std::u16string comet = u"a = \"\u2604\";\nb;\n";
  // usecflg is set so that the one differing line counts as changed on its own. The result is 2
  // original, 1 changed and 1 reused, instead of the whole module counting as changed.
  g_sys_settings.usecflg = 1;
  expect_counts(compare(stored("e.c", snow, form::le), stored("f.c", snow, form::utf8)), 0, 0, 0, 2, 0);
  expect_counts(compare(stored("g.c", snow, form::le), stored("h.c", comet, form::utf8)), 0, 2, 1, 1, 0);
}

// A byte-order mark takes no column: a comment that must stand at column 1
// is one right after the mark, and the text compares as it does without it.
TEST_F(StepCompareForms, ByteOrderMarkTakesNoColumn) {
  test::def_builder d;
  // With this definition, "#" lines are comments. Only "echo hi" counts, so each comparison reuses
  // exactly 1 line. This holds only if the mark in front of the first "#" does not move it off
  // column 1.
  d.name("c").comment("#", {}, 2, 1);
  g_lang_defs[0] = *d.get();
  const std::u16string text = u"#!/bin/sh\n# c\necho hi\n";
  for (form f : {form::utf8_bom, form::le_bom, form::be_bom}) {
    SCOPED_TRACE(kFormNames[static_cast<int>(f)]);
    expect_counts(compare(stored("a.c", text, f), stored("b.c", text, form::utf8)), 0, 0, 0, 1, 0);
    expect_counts(compare(stored("c.c", text, form::utf8), stored("d.c", text, f)), 0, 0, 0, 1, 0);
  }
}

TEST_F(StepCompare, AutoThreeAndOutOfModuleReuse) {
  module_rec* a = record("a.c", "a;\nb;\nNEW;\nd;\n");
  module_rec* b = record("b.c", "a;\nb;\nOLD;\nd;\n");
  // With nextlchk 12 alone, the one-line change leaves no line reused.
  g_sys_settings.nextlchk = 12;
  pair_rec r = compare(a, b);
  EXPECT_GT(r.changed_steps, 0);
  EXPECT_EQ(r.reused_steps, 0);
  g_sys_settings.moutusec = 1;
  // With moutusec set and this module name, the same pair now reuses the three unchanged lines.
  copy_cut(a->module_name, "Out of module2");
  EXPECT_EQ(compare(a, b).reused_steps, 3);
}

TEST_F(StepCompare, UnreadableSideKeepsZeroCounts) {
  module_rec* a = record("a.c", "x;\ny;\n");
  module_rec* b = record("b.c", "x;\ny;\n");
  // The before side is pointed at a path that does not exist. The run still returns 0, as
  // compare() expects, but every tally stays 0.
  b->path = "/no/such/file.c";
  expect_counts(compare(a, b), 0, 0, 0, 0, 0);
}

TEST_F(StepCompare, StopEndsTheRun) {
  module_rec* a = record("a.c", "x;\n");
  pair_rec rows[2] = {};
  rows[0].after_rec = a;
  rows[1].after_rec = a;
  test::RecordingProgress progress;
  // The stop is raised on the first progress pump. The run returns 1, and the first row never
  // receives its 1 new step.
  progress.on_pump = [](int) { set_stop(1); };
  DEdEvar conv;
  EXPECT_EQ(stepcmp_run(rows, 2, progress, conv), 1);
  EXPECT_EQ(rows[0].new_steps, 0);
}

}  // namespace
