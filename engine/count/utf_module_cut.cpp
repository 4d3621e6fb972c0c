// The UTF-16 cutter: the byte cutter over the unit image, names from the
// units, and the image's offsets as byte offsets of the UTF-16 file.
#include "engine/count/utf_module_cut.h"

#include <vector>

#include "engine/count/comment_scan.h"
#include "engine/count/module_cut.h"
#include "engine/count/unit_image.h"

namespace {

// Image offset (a unit index) as a byte offset of the file, and an inclusive
// end as the last byte of its unit (-1, an empty file's end, stays -1).
std::uint32_t file_start(std::uint32_t unit) { return unit * 2; }
std::uint32_t file_end(std::uint32_t end) {
  return static_cast<std::int32_t>(end) < 0 ? end : end * 2 + 1;
}

void map_record(module_rec* r) {
  r->range_start = file_start(r->range_start);
  r->range_end = file_end(r->range_end);
  r->range_length *= 2;
  r->alt_range_start = file_start(r->alt_range_start);
  r->alt_range_end = file_end(r->alt_range_end);
}

}  // namespace

int utf_modcut_file(int side, const char16_t* text, int units, lang_def* def, const sys_settings& settings,
                    module_rec* records, std::int32_t* count, int* added, const DEdEvar& conv, int bom) {
  const std::int32_t first = *count;
  int full = 0;
  if (settings.lcntknd == 1) {
    const unit_definitions defs(def, text, units);
    std::vector<char> image = defs.image(text, units);
    const std::vector<char> untouched = image;
    const unit_name_source names(image.data(), untouched.data(), text, units);
    // The blanked mark is the image's first byte.
    const bom_columns columns(image.data(), bom);
    full = modcut_file(side, image.data(), units, def, settings, records, count, added,
                       count_detail::kUnitImageEncoding, conv, 0);
  } else {
    // A file counted whole is one record over its length: the text is not read.
    char none[5] = {};
    full = modcut_file(side, none, units, def, settings, records, count, added, count_detail::kUnitImageEncoding,
                       conv, 0);
  }
  if (full == 1) return 1;
  for (std::int32_t k = first; k < *count; ++k) map_record(&records[k]);

  // The byte cutter leaves a last stretch of one byte open; over units a
  // stretch of one unit (two bytes) is closed all the same.
  if (*count < g_record_capacity && units > 0) {
    module_rec* open = &records[*count];
    const std::uint32_t last = static_cast<std::uint32_t>(units) - 1;
    if (open->start_line != 0 && open->range_end == 0 && open->range_start == last) {
      map_record(open);
      open->range_end = open->alt_range_end = file_end(last);
      if (open->range_length == 0) open->range_length = 2;
      ++*count;
      ++*added;
    }
  }
  return 0;
}
