// The data file that hands one result to the static-analysis tool: a binary
// image of exactly 654,928 bytes with the magic "PavlDat168r1", the whole
// settings block, one block per side with the current record of that side
// (its language definition, full path, class and module names, ranges and
// counters) and the current comparison row. The tool reads it byte for byte,
// so the layout is fixed and checked below. Record pointers never leave the
// program: where the tool expects one, the file holds 1 for a record and 0
// for none.
//
// One data file exists at a time: each write deletes the previous one, and
// every count or compare run deletes the last one when it ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "config/lang_def.h"
#include "config/pavl_state.h"
#include "config/settings_block.h"

inline constexpr const auto& kPavlMagic = kPavlDataFileMagic;
// Prefix of the data file's temporary name in the TEMP folder.
constexpr const char* kPavlDataPrefix = kPavlDataFilePrefix;

// One side's record as the tool reads it; all zero when the side has no
// current record.
struct pavl_side_block {
  std::uint32_t has_record;  // 1 = the side holds a record
  lang_def definition;       // g_lang_defs entry of the record's lang_index
  char path[kPathSize];      // full path, NUL-terminated, zero-padded
  char class_name[256];
  char module_name[256];
  std::int16_t reserved;     // the record's reserved field
  std::uint8_t zero1[4];
  std::int32_t lang_index;
  std::uint32_t range_start;  // the range with its header comment when MDCUTFLG is on
  std::uint32_t range_end;
  std::uint32_t range_length;
  std::uint32_t start_line;   // the header comment's line when MDCUTFLG is on
  std::uint8_t paired;
  std::uint8_t marked;
  std::uint8_t is_utf16;
  std::uint8_t text_encoding;
  std::int32_t total_steps;
  std::int32_t actual_steps;
  std::int32_t counted_bytes;
  std::int32_t code_bytes;
  std::int32_t comment_bytes;
  std::int32_t empty_steps;
  std::int32_t uncounted_lines;
  std::int32_t removed_bytes;
  std::uint8_t zero2[4];
};
static_assert(sizeof(pavl_side_block) == 294712);
static_assert(offsetof(pavl_side_block, definition) == 4);
static_assert(offsetof(pavl_side_block, path) == 293612);
static_assert(offsetof(pavl_side_block, class_name) == 294134);
static_assert(offsetof(pavl_side_block, module_name) == 294390);
static_assert(offsetof(pavl_side_block, reserved) == 294646);
static_assert(offsetof(pavl_side_block, zero1) == 294648);
static_assert(offsetof(pavl_side_block, lang_index) == 294652);
static_assert(offsetof(pavl_side_block, range_start) == 294656);
static_assert(offsetof(pavl_side_block, range_end) == 294660);
static_assert(offsetof(pavl_side_block, range_length) == 294664);
static_assert(offsetof(pavl_side_block, start_line) == 294668);
static_assert(offsetof(pavl_side_block, paired) == 294672);
static_assert(offsetof(pavl_side_block, text_encoding) == 294675);
static_assert(offsetof(pavl_side_block, total_steps) == 294676);
static_assert(offsetof(pavl_side_block, removed_bytes) == 294704);
static_assert(offsetof(pavl_side_block, zero2) == 294708);

// A comparison row as the tool reads it: tokens in place of the record
// pointers (1 = the row has that side's record, 0 = none).
struct pavl_pair_block {
  std::uint32_t after_token;
  std::uint32_t before_token;
  std::uint8_t pair_marked;
  std::uint8_t padding[3];
  std::int32_t new_steps;
  std::int32_t original_steps;
  std::int32_t changed_steps;
  std::int32_t reused_steps;
  std::int32_t deleted_steps;
};
static_assert(sizeof(pavl_pair_block) == 32);
static_assert(offsetof(pavl_pair_block, pair_marked) == 8);
static_assert(offsetof(pavl_pair_block, new_steps) == 12);
static_assert(offsetof(pavl_pair_block, deleted_steps) == 28);

struct pavl_data_image {
  char magic[12];             // "PavlDat168r1", no NUL
  std::uint8_t zero[4];
  sys_settings settings;      // the settings block byte for byte
  pavl_side_block after;      // after-change side
  pavl_side_block before;     // before-change side
  std::uint32_t has_pair;     // 1 when a comparison row is carried
  pavl_pair_block pair;
};
static_assert(sizeof(pavl_data_image) == 654928);
static_assert(offsetof(pavl_data_image, settings) == 0x10);
static_assert(offsetof(pavl_data_image, after) == 0x0FFBC);
static_assert(offsetof(pavl_data_image, before) == 0x57EF4);
static_assert(offsetof(pavl_data_image, has_pair) == 0x9FE2C);
static_assert(offsetof(pavl_data_image, pair) == 0x9FE30);

// The image that pavl_data_write builds (static storage).
extern pavl_data_image g_pavl_data_image;

// Builds the image from g_sys_settings and the current records
// (g_cur_after_rec, g_cur_before_rec, g_cur_pair_rec), deletes the previous
// data file, creates a new one in the TEMP folder (its name goes into
// g_pavl_data_name) and writes the image into it. When no file can be
// created, opened or written whole, the name is empty and no file is left,
// so the tool is never handed a short file, and errno says why. Returns 0.
int pavl_data_write();

// Deletes the data file named by g_pavl_data_name, if any, and empties the
// name (the end of every count or compare run). Returns 0.
int pavl_data_remove();
