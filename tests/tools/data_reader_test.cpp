// The tool reads back exactly what the program's data file writer wrote, and
// says what is wrong with a file that is not such a data file.
#include "tools/zoridudevo/data_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "results/handoff_fixture.h"
#include "results/result_store.h"

namespace {

// Tests set the program's globals (settings, record tables, current-record pointers) through the
// fixture before pavl_data_write runs.
class ToolDataReader : public test::HandoffFixture {
 protected:
  // Writes the current records with the program's writer and reads the
  // file back with the tool's reader.
  std::unique_ptr<pavl_data_image> round_trip() {
    // The reader must report the settings as read and rebuild an image equal byte for byte to
    // g_pavl_data_image. memcmp compares raw bytes, so padding has to match as well.
    EXPECT_EQ(pavl_data_write(), 0);
    auto image = new_data_image();
    int settings_read = 0;
    std::string fault;
    // fault is streamed into the failure message so a failed read says why.
    EXPECT_EQ(pavl_data_read(g_pavl_data_name, *image, &settings_read, &fault), kDataOk) << fault;
    EXPECT_EQ(settings_read, 1);
    EXPECT_EQ(std::memcmp(image.get(), &g_pavl_data_image, sizeof *image), 0);
    return image;
  }
};

TEST_F(ToolDataReader, CountRecordReadsBackFieldByField) {
  fill_count();
  g_sys_settings.mdcutflg = 1;
  std::strcpy(g_sys_settings.outpath, "/out/pages");
  g_sys_settings.csvpatno = 2;
  module_rec& r = g_after_records[2];  // "Foo::run" of class "class Foo"
  r.reserved = 0x1234;
  r.range_start = 100;
  r.range_end = 199;
  r.range_length = 12;
  r.alt_range_start = 80;
  r.alt_range_end = 198;
  r.alt_start_line = 5;
  r.text_encoding = 2;
  r.removed_bytes = -3;
  // Only the after record is current. The null before and pair pointers leave those sides empty,
  // as the last two checks expect.
  g_cur_after_rec = &r;
  g_cur_before_rec = nullptr;
  g_cur_pair_rec = nullptr;
  const auto image = round_trip();
  EXPECT_EQ(std::memcmp(image->magic, "PavlDat168r1", 12), 0);
  EXPECT_STREQ(image->settings.outpath, "/out/pages");
  EXPECT_EQ(image->settings.csvpatno, 2);
  const pavl_side_block& a = image->after;
  EXPECT_EQ(a.has_record, 1u);
  EXPECT_STREQ(a.definition.name, "c");
  EXPECT_EQ(std::string(a.path), "/src/new/a.c");
  EXPECT_STREQ(a.class_name, "Foo");
  EXPECT_STREQ(a.module_name, "Foo::run");
  EXPECT_EQ(a.reserved, 0x1234);
  EXPECT_EQ(a.range_start, 80u);  // the header range with [MDCUTFLG] 1
  EXPECT_EQ(a.range_end, 198u);
  EXPECT_EQ(a.range_length, 12u);
  EXPECT_EQ(a.start_line, 5u);
  EXPECT_EQ(a.text_encoding, 2);
  EXPECT_EQ(a.total_steps, 30);
  EXPECT_EQ(a.actual_steps, 20);
  EXPECT_EQ(a.empty_steps, 5);
  EXPECT_EQ(a.removed_bytes, -3);
  EXPECT_EQ(image->before.has_record, 0u);
  EXPECT_EQ(image->has_pair, 0u);
}

TEST_F(ToolDataReader, DeletedCompareRowCarriesTheBeforeRecordAndTheRow) {
  fill_compare();
  const pair_rec& row = g_compare_pairs_tbl[4];  // deleted Foo::old of c.c
  g_cur_pair_rec = &g_compare_pairs_tbl[4];
  g_cur_after_rec = nullptr;
  g_cur_before_rec = row.before_rec;
  const auto image = round_trip();
  EXPECT_EQ(image->after.has_record, 0u);
  EXPECT_EQ(image->before.has_record, 1u);
  EXPECT_EQ(std::string(image->before.path), "/src/old/c.c");
  EXPECT_STREQ(image->before.module_name, "Foo::old");
  EXPECT_EQ(image->has_pair, 1u);
  EXPECT_EQ(image->pair.after_token, 0u);
  EXPECT_EQ(image->pair.before_token, 1u);
  EXPECT_EQ(image->pair.deleted_steps, 6);
  // Cleared after the check, since both pointed into g_compare_pairs_tbl.
  g_cur_pair_rec = nullptr;
  g_cur_before_rec = nullptr;
}

// One valid file is written, then left out, cut, lengthened or altered to give each read result.
// settings_read says whether the settings were taken; outpath must then be "/kept" and otherwise
// stay empty.
TEST_F(ToolDataReader, FilesThatAreNoDataFile) {
  g_cur_after_rec = g_cur_before_rec = nullptr;
  g_cur_pair_rec = nullptr;
  std::strcpy(g_sys_settings.outpath, "/kept");
  ASSERT_EQ(pavl_data_write(), 0);
  const std::string whole = test::read_bytes(g_pavl_data_name);
  ASSERT_EQ(whole.size(), sizeof(pavl_data_image));
  std::string wrong = whole;
  // Byte 3 falls within the 12-byte magic, so only the magic check can fail.
  wrong[3] = 'X';
  struct Case {
    const char* name;
    std::string bytes;  // written as the data file; "-" for no file at all
    int result;
    int settings_read;
  };
  const Case cases[] = {
      {"gone", "-", kDataNotOpened, 0},
      {"empty", "", kDataShort, 0},
      {"magic only", whole.substr(0, 12), kDataShort, 0},
      {"cut in the settings", whole.substr(0, 4000), kDataShort, 0},
      {"cut after the settings", whole.substr(0, 0x0FFBC + 10), kDataShort, 1},
      {"wrong magic", wrong, kDataWrongMagic, 0},
      {"one byte too many", whole + "x", kDataTooLong, 1},
      {"whole", whole, kDataOk, 1},
  };
  for (const Case& c : cases) {
    const std::string path = scratch_.file("data.bin");
    std::filesystem::remove(path);
    if (c.bytes != "-") test::write_bytes(path, c.bytes);
    auto image = new_data_image();
    // Starts at -1 so the reader must set it in every case.
    int settings_read = -1;
    EXPECT_EQ(pavl_data_read(path.c_str(), *image, &settings_read), c.result) << c.name;
    EXPECT_EQ(settings_read, c.settings_read) << c.name;
    if (c.settings_read == 1) {
      EXPECT_STREQ(image->settings.outpath, "/kept") << c.name;
    } else {
      EXPECT_EQ(image->settings.outpath[0], '\0') << c.name;
    }
    if (c.result != kDataOk) {
      EXPECT_NE(pavl_data_message(c.result), "") << c.name;
    }
  }
}

// A text without its end is refused whole, not cut; the output folder is
// trusted only when it ends within its field.
TEST_F(ToolDataReader, TextsWithoutTheirEndAreRefused) {
  for (bool outpath_ends : {false, true}) {
    auto full = new_data_image();
    std::memcpy(full->magic, kPavlMagic, sizeof full->magic);
    // When outpath_ends is false, the 'o' bytes fill outpath to its last byte. When it is true,
    // the last byte is left as new_data_image made it. The after path below is filled in full
    // either way, so it is reported only once outpath passes.
    std::memset(full->settings.outpath, 'o', sizeof full->settings.outpath - (outpath_ends ? 1 : 0));
    full->after.has_record = 1;
    std::memset(full->after.path, 'p', sizeof full->after.path);
    full->after.range_end = 4;
    const std::string path = scratch_.file("data.bin");
    test::write_bytes(path, std::string(reinterpret_cast<const char*>(full.get()), sizeof *full));
    auto image = new_data_image();
    int settings_read = -1;
    std::string fault;
    EXPECT_EQ(pavl_data_read(path.c_str(), *image, &settings_read, &fault), kDataDamaged);
    EXPECT_EQ(settings_read, outpath_ends ? 1 : 0);
    EXPECT_EQ(fault, outpath_ends ? "the after-change record's path does not end within its field"
                                  : "[OUTPATH] does not end within its field");
    // The message wraps the fault text as "The data file is damaged: <fault>.".
    EXPECT_EQ(pavl_data_message(kDataDamaged, fault), "The data file is damaged: " + fault + ".");
  }
}

// Switches match in any case and order. /f takes the rest of its argument as the data file, spaces
// included. /n gives the row, leading zeros dropped; /p gives the subfolder. /s sets hidden, /ml
// sets ml and /r sets raw.
TEST(ToolArguments, CommandLinesOfTheProgram) {
  struct Case {
    std::vector<std::string> args;
    int hidden, row, ml, raw;
    const char* subfolder;
    const char* data;
  };
  const Case cases[] = {
      {{"/exec", "/f/tmp/Pa_x1"}, 0, 0, 0, 0, "", "/tmp/Pa_x1"},
      {{"/ml", "/exec", "/r", "/f/tmp/a b"}, 0, 0, 1, 1, "", "/tmp/a b"},
      {{"/exec", "/s", "/n00000007", "/p20260101_120000", "/f/t/Pa_1"}, 1, 7, 0, 0, "20260101_120000", "/t/Pa_1"},
      {{"/ML", "/EXEC", "/S", "/N00000012", "/F/t/x"}, 1, 12, 1, 0, "", "/t/x"},
  };
  for (const Case& c : cases) {
    const tool_arguments a = parse_tool_arguments(c.args);
    EXPECT_EQ(a.hidden, c.hidden) << c.data;
    EXPECT_EQ(a.row, c.row) << c.data;
    EXPECT_EQ(a.ml, c.ml) << c.data;
    EXPECT_EQ(a.raw, c.raw) << c.data;
    EXPECT_EQ(a.subfolder, c.subfolder) << c.data;
    EXPECT_EQ(a.data_file, c.data) << c.data;
  }
}

}  // namespace
