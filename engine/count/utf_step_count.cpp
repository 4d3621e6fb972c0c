// The UTF-16 step count: the byte passes of count_file run over the unit
// image of the text (unit_image.h), with the definition's texts in the
// image's alphabet; the units are squeezed where the image was blanked, so
// that the cleaned text keeps its real characters for the line comparison
// and the dump.
#include "engine/count/utf_step_count.h"

#include <algorithm>
#include <cstring>

#include "engine/count/comment_scan.h"
#include "engine/count/line_passes.h"
#include "engine/count/multi_statement.h"
#include "engine/count/step_count.h"
#include "engine/count/text_encoding.h"
#include "engine/count/unit_image.h"

namespace {

// The drivers' buffers hold five NUL bytes after the text: two whole units.
constexpr int kGuardUnits = 2;

bool utf_ends_with_line_end(const char16_t* text, int units, int code) {
  switch (code) {
    case 0:
      return units >= 2 && text[units - 2] == u'\r' && text[units - 1] == u'\n';
    case 1:
      return units >= 1 && text[units - 1] == u'\r';
    case 2:
    case 3:
      return units >= 1 && text[units - 1] == u'\n';
    default:
      return false;
  }
}

// The dump holds FF FE when the source had a byte-order mark, then the units
// little-endian, whatever the source's byte order.
void utf_dump(const sys_settings* s, const module_rec* rec, const char16_t* text, int units, int bom) {
  std::vector<char> bytes;
  bytes.reserve(static_cast<std::size_t>(units) * 2 + 2);
  if (bom == 1) {
    bytes.push_back('\xFF');
    bytes.push_back('\xFE');
  }
  for (int i = 0; i < units; ++i) {
    bytes.push_back(static_cast<char>(text[i] & 0xFF));
    bytes.push_back(static_cast<char>(text[i] >> 8));
  }
  dump_counted_text(s->dbgpath, rec->path, bytes.data(), static_cast<int>(bytes.size()), 0);
}

}  // namespace

int utf_count_file(int side, char16_t* text, int* units, const sys_settings* s, const lang_def* def,
                   module_rec* rec, int mode) {
  const int code = s->delimit;
  const int original = *units;
  const int bom = utf_strip_bom(text, original);
  utf_normalize_cr_to_lf(text, original, code);

  const unit_definitions defs(const_cast<lang_def*>(def), text, original);
  std::vector<char> image = defs.image(text, original);
  int actual_lines = -1;
  {
    // The blanked mark is the image's first byte.
    const bom_columns columns(image.data(), bom);
    count_passes(side, image.data(), original, s, def, rec, mode, count_detail::kUnitImageEncoding, &actual_lines);
  }
  rec->counted_bytes *= 2;
  rec->comment_bytes *= 2;
  rec->pp_lines *= 2;

  // Keep the units whose image byte survived the passes.
  int len = 0;
  for (int i = 0; i < original; ++i) {
    if (image[static_cast<std::size_t>(i)] == '\0') continue;
    image[static_cast<std::size_t>(len)] = image[static_cast<std::size_t>(i)];
    text[len++] = text[i];
  }
  image[static_cast<std::size_t>(len)] = '\0';
  rec->code_bytes = len * 2;
  rec->actual_steps = actual_lines >= 0 ? actual_lines : count_lines(image.data(), len, code, s->eofflg);
  if (def->spccount == 1) rec->actual_steps = std::max(0, rec->actual_steps - rec->empty_steps);

  if (s->dbgpath[0] != '\0' && s->lcntknd == 0 && mode == kCountModeCount) utf_dump(s, rec, text, len, bom);

  if (len == 0 || !utf_ends_with_line_end(text, len, code)) text[len++] = 0;
  std::fill(text + len, text + original + kGuardUnits, char16_t{0});
  *units = len;
  return 0;
}

int utf_count_multistmt(char16_t* text, int units, lang_def* def, int code, int cmtmlflg, int dlnonflg) {
  const unit_definitions defs(def, text, units);
  std::vector<char> image = defs.image(text, units);
  return count_multistmt(image.data(), units, def, code, cmtmlflg, dlnonflg, count_detail::kUnitImageEncoding);
}
