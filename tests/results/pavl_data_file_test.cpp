/*
 * Checks the file pavl_data_write leaves for the external tool. The file has a fixed header, an
 * after-side block, a before-side block of the same size and a pair block, and the tests read it
 * back at fixed byte offsets. Each test fills the fixture's results, points the g_cur_* globals at
 * the records to write, calls written() and inspects the bytes. The last tests check how the name
 * in g_pavl_data_name is replaced, removed and cleared.
 */
#include "results/pavl_data_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "results/handoff_fixture.h"

namespace {

// Offsets chain together: kBefore is kAfter plus kSideSize, and kHasPair is kBefore plus
// kSideSize. kPair follows the 4-byte flag, and kPair plus 32 is the full size, 654928.
constexpr std::size_t kAfter = 0x0FFBC;
constexpr std::size_t kBefore = 0x57EF4;
constexpr std::size_t kHasPair = 0x9FE2C;
constexpr std::size_t kPair = 0x9FE30;
constexpr std::size_t kSideSize = 294712;

// Builds a little-endian value from the highest byte down; the unsigned char cast keeps bytes of
// 0x80 and above from sign-extending.
std::uint32_t u32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

std::string text_at(const std::string& b, std::size_t at) { return std::string(b.c_str() + at); }

bool all_zero(const std::string& b, std::size_t from, std::size_t size) {
  for (std::size_t i = from; i < from + size; ++i)
    if (b[i] != '\0') return false;
  return true;
}

class PavlDataFile : public test::HandoffFixture {
 protected:
  // A count record of a.c in class Foo whose every carried field differs.
  module_rec& detailed_record() {
    fill_count();
    module_rec& r = g_after_records[2];  // "Foo::run" of class "class Foo"
    r.reserved = 0x1234;
    r.range_start = 100;
    r.range_end = 199;
    r.range_length = 12;
    r.start_line = 7;
    r.alt_range_start = 80;
    r.alt_range_end = 198;
    r.alt_start_line = 5;
    r.paired = 1;
    r.marked = 1;
    r.is_utf16 = 1;
    r.text_encoding = 1;
    r.code_bytes = 900;
    r.uncounted_lines = 4;
    r.removed_bytes = -3;
    return r;
  }

  // Expects the write to succeed, then reads back the whole file under the name it left.
  std::string written() {
    EXPECT_EQ(pavl_data_write(), 0);
    return test::read_bytes(g_pavl_data_name);
  }
};

TEST_F(PavlDataFile, CountRecordFillsTheAfterBlockOnly) {
  g_sys_settings.mdcutflg = 1;
  std::strcpy(g_sys_settings.outpath, "/out");
  g_cur_after_rec = &detailed_record();
  const std::string b = written();

  EXPECT_EQ(std::string(g_pavl_data_name).rfind(temp_ + "/Pa_", 0), 0u) << g_pavl_data_name;
  ASSERT_EQ(b.size(), 654928u);
  EXPECT_EQ(b.substr(0, 12), "PavlDat168r1");
  EXPECT_EQ(u32(b, 12), 0u);
  EXPECT_EQ(std::memcmp(b.data() + 0x10, &g_sys_settings, sizeof(sys_settings)), 0);

  // The block starts with flag 1 and the language definition copied whole. Then come a 522-byte
  // path field joined to the after root and zero-filled past its text, and 256-byte class and
  // module name fields.
  EXPECT_EQ(u32(b, kAfter), 1u);
  EXPECT_EQ(std::memcmp(b.data() + kAfter + 4, &g_lang_defs[0], sizeof(lang_def)), 0);
  EXPECT_EQ(text_at(b, kAfter + 293612), "/src/new/a.c");
  EXPECT_TRUE(all_zero(b, kAfter + 293612 + 13, 522 - 13));
  EXPECT_EQ(text_at(b, kAfter + 294134), "Foo");  // from the enclosing "class Foo"
  EXPECT_EQ(text_at(b, kAfter + 294390), "Foo::run");
  // Only the low 16 bits hold the reserved value; the next word starts two bytes later.
  EXPECT_EQ(u32(b, kAfter + 294646) & 0xFFFF, 0x1234u);
  EXPECT_EQ(u32(b, kAfter + 294648), 0u);
  EXPECT_EQ(u32(b, kAfter + 294652), 0u);  // lang_index
  // With the header comment: the alternative range and line.
  EXPECT_EQ(u32(b, kAfter + 294656), 80u);
  EXPECT_EQ(u32(b, kAfter + 294660), 198u);
  EXPECT_EQ(u32(b, kAfter + 294664), 12u);
  EXPECT_EQ(u32(b, kAfter + 294668), 5u);
  // Four one-byte flags in one word: paired, marked, is_utf16 and text_encoding.
  EXPECT_EQ(u32(b, kAfter + 294672), 0x01010101u);
  const std::uint32_t counters[] = {30, 20, 1200, 900, 200, 5, 4, static_cast<std::uint32_t>(-3)};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(u32(b, kAfter + 294676 + 4 * i), counters[i]) << i;
  EXPECT_EQ(u32(b, kAfter + 294708), 0u);

  EXPECT_TRUE(all_zero(b, kBefore, kSideSize));
  EXPECT_TRUE(all_zero(b, kHasPair, 4 + 32));
}

TEST_F(PavlDataFile, WithoutTheHeaderCommentTheModuleRangeIsCarried) {
  g_sys_settings.mdcutflg = 0;
  g_current_side = 1;
  g_cur_before_rec = &detailed_record();
  const std::string b = written();
  EXPECT_TRUE(all_zero(b, kAfter, kSideSize));
  EXPECT_EQ(u32(b, kBefore), 1u);
  EXPECT_EQ(text_at(b, kBefore + 293612), "/src/old/a.c");  // the before-change root
  EXPECT_EQ(u32(b, kBefore + 294656), 100u);
  EXPECT_EQ(u32(b, kBefore + 294660), 199u);
  EXPECT_EQ(u32(b, kBefore + 294668), 7u);
}

// Without a class from the enclosing entry, the name is cut from the record's own: "class Foo"
// gives "Foo", and "Baz::bar" gives the part before "::".
TEST_F(PavlDataFile, ClassNameFallsBackToTheModuleName) {
  fill_count();
  g_cur_after_rec = &g_after_records[1];  // "class Foo", no enclosing class
  EXPECT_EQ(text_at(written(), kAfter + 294134), "Foo");
  g_after_records[4].class_entry = "no keyword here";  // gives no class: take "bar"'s own
  std::strcpy(g_after_records[4].module_name, "Baz::bar");
  g_cur_after_rec = &g_after_records[4];
  EXPECT_EQ(text_at(written(), kAfter + 294134), "Baz");
}

TEST_F(PavlDataFile, ComparisonRowsCarryTokensForTheirRecords) {
  fill_compare();
  pair_rec& deleted = g_compare_pairs_tbl[4];
  deleted.pair_marked = 1;
  g_cur_pair_rec = &deleted;
  g_cur_before_rec = deleted.before_rec;
  std::string b = written();
  EXPECT_TRUE(all_zero(b, kAfter, kSideSize));
  EXPECT_EQ(u32(b, kBefore), 1u);
  EXPECT_EQ(text_at(b, kBefore + 294390), "Foo::old");
  EXPECT_EQ(u32(b, kHasPair), 1u);
  EXPECT_EQ(u32(b, kPair), 0u);      // no after record
  EXPECT_EQ(u32(b, kPair + 4), 1u);  // a before record
  EXPECT_EQ(u32(b, kPair + 8), 1u);  // marked, padding zero
  EXPECT_EQ(u32(b, kPair + 28), 6u);

  pair_rec& modified = g_compare_pairs_tbl[1];
  g_cur_pair_rec = &modified;
  g_cur_after_rec = modified.after_rec;
  g_cur_before_rec = modified.before_rec;
  b = written();
  EXPECT_EQ(u32(b, kAfter), 1u);
  EXPECT_EQ(u32(b, kBefore), 1u);
  EXPECT_EQ(u32(b, kPair), 1u);
  EXPECT_EQ(u32(b, kPair + 4), 1u);
  // The five step counts follow add_pair's order: new, original, changed, reused, deleted.
  const std::uint32_t steps[] = {5, 15, 3, 0, 2};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(u32(b, kPair + 12 + 4 * i), steps[i]) << i;
}

TEST_F(PavlDataFile, EachWriteReplacesTheLastFile) {
  // The comma operator runs the write first, then copies the name it produced.
  const std::string first = (written(), std::string(g_pavl_data_name));
  const std::string second = (written(), std::string(g_pavl_data_name));
  EXPECT_NE(first, second);
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_TRUE(std::filesystem::exists(second));
  EXPECT_EQ(std::filesystem::status(second).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(pavl_data_remove(), 0);
  EXPECT_FALSE(std::filesystem::exists(second));
  EXPECT_STREQ(g_pavl_data_name, "");
}

// A write cut off part way still returns 0, but it leaves no file and an empty name, and the
// earlier file is gone too.
TEST_F(PavlDataFile, NoFileIsLeftWhenItCannotBeWrittenWhole) {
  const std::string previous = (written(), std::string(g_pavl_data_name));
  {
    test::FileSizeLimit limit(4096);
    EXPECT_EQ(pavl_data_write(), 0);
  }
  EXPECT_STREQ(g_pavl_data_name, "");
  EXPECT_FALSE(std::filesystem::exists(previous));
  EXPECT_TRUE(std::filesystem::is_empty(temp_));

  const std::string missing = temp_ + "/missing";
  g_temp_folder = missing.c_str();
  EXPECT_EQ(pavl_data_write(), 0);
  EXPECT_STREQ(g_pavl_data_name, "");
}

}  // namespace
