// Building and writing the static-analysis data file.
#include "results/pavl_data_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "config/fixed_text.h"
#include "config/startup.h"
#include "platform/file_io.h"
#include "platform/system.h"
#include "results/record_fields.h"
#include "results/result_store.h"

// The 654,928-byte image lives in static storage. It keeps the last build's contents until the
// next build clears it.
pavl_data_image g_pavl_data_image;

namespace {

// With MDCUTFLG on, the ranges and the start line come from the alt_ fields, otherwise from the
// plain ones. range_length is taken from the same field either way. The language definition stays
// zero when lang_index is outside the table.
void fill_side(pavl_side_block& block, const module_rec& rec, int side) {
  const bool header_range = g_sys_settings.mdcutflg != 0;
  block.has_record = 1;
  if (rec.lang_index >= 0 && rec.lang_index < kMaxLangDefs) {
    std::memcpy(&block.definition, &g_lang_defs[rec.lang_index], sizeof block.definition);
  }
  record_full_path(rec, side, block.path, 0);
  record_class_name(rec, block.class_name);
  copy_cut(block.module_name, rec.module_name);
  block.reserved = rec.reserved;
  block.lang_index = rec.lang_index;
  block.range_start = header_range ? rec.alt_range_start : rec.range_start;
  block.range_end = header_range ? rec.alt_range_end : rec.range_end;
  block.range_length = rec.range_length;
  block.start_line = header_range ? rec.alt_start_line : rec.start_line;
  block.paired = rec.paired;
  block.marked = rec.marked;
  block.is_utf16 = rec.is_utf16;
  block.text_encoding = rec.text_encoding;
  block.total_steps = rec.total_steps;
  block.actual_steps = rec.actual_steps;
  block.counted_bytes = rec.counted_bytes;
  block.code_bytes = rec.code_bytes;
  block.comment_bytes = rec.comment_bytes;
  block.empty_steps = rec.empty_steps;
  block.uncounted_lines = rec.uncounted_lines;
  block.removed_bytes = rec.removed_bytes;
}

// The whole image is zeroed first, so padding, a side without a current record and an absent row
// all reach the tool as zeros. Side 0 is after and side 1 is before, as record_full_path takes
// them.
void build_image() {
  pavl_data_image& image = g_pavl_data_image;
  std::memset(&image, 0, sizeof image);
  std::memcpy(image.magic, kPavlMagic, sizeof image.magic);
  std::memcpy(&image.settings, &g_sys_settings, sizeof image.settings);
  if (g_cur_after_rec != nullptr) fill_side(image.after, *g_cur_after_rec, 0);
  if (g_cur_before_rec != nullptr) fill_side(image.before, *g_cur_before_rec, 1);
  if (g_cur_pair_rec != nullptr) {
    const pair_rec& row = *g_cur_pair_rec;
    image.has_pair = 1;
    image.pair.after_token = row.after_rec != nullptr ? 1 : 0;
    image.pair.before_token = row.before_rec != nullptr ? 1 : 0;
    image.pair.pair_marked = row.pair_marked;
    image.pair.new_steps = row.new_steps;
    image.pair.original_steps = row.original_steps;
    image.pair.changed_steps = row.changed_steps;
    image.pair.reused_steps = row.reused_steps;
    image.pair.deleted_steps = row.deleted_steps;
  }
}

}  // namespace

int pavl_data_write() {
  build_image();
  // The previous file is deleted before the new one is created, so at most one data file exists.
  pavl_data_remove();
  // The file is written through the stream that created it, private to the
  // user from creation to hand-off.
  std::FILE* f =
      platform::create_handoff_file(g_temp_folder, kPavlDataPrefix, g_pavl_data_name, sizeof g_pavl_data_name);
  // Without a file the name is emptied, so a launch passes "/f" alone. The result is still 0.
  if (f == nullptr) {
    g_pavl_data_name[0] = '\0';
    return 0;
  }
  // A failed write and a failed close both count. The first errno seen is kept, and EIO is used
  // when close failed without setting errno.
  const bool written = std::fwrite(&g_pavl_data_image, sizeof g_pavl_data_image, 1, f) == 1;
  int error = written ? 0 : errno;
  if (platform::close_file(f) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  // The incomplete file is deleted, which also empties the name. errno is then set back so that
  // the caller sees the original cause.
  if (error != 0) {
    pavl_data_remove();
    errno = error;
  }
  return 0;
}

// When no file is named, only the name is cleared.
int pavl_data_remove() {
  if (g_pavl_data_name[0] != '\0') platform::release_handoff_file(g_pavl_data_name);
  g_pavl_data_name[0] = '\0';
  return 0;
}
