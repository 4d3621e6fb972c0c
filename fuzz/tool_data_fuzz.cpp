// The static-analysis tool over damaged data files: a sound image of one
// record (a fuzzed definition serving a fuzzed text) with fuzzed bytes put
// over its settings, definition, record fields or comparison row, then the
// tool's checks and, when they pass, its analysis, page and findings lines.
// The input is: one byte of switches, the definition, the text, and the
// patches, the parts separated by kPartSeparator; each patch is six bytes:
// the area (its low two bits), a 32-bit little-endian offset into the area
// and the byte to put there.
#include <cstdint>
#include <cstring>
#include <string>

#include "config/lang_def_file.h"
#include "fuzz_support.h"
#include "tools/zoridudevo/analysis.h"
#include "tools/zoridudevo/data_check.h"
#include "tools/zoridudevo/tool_output.h"

namespace {

pavl_data_image g_image;

void apply_patches(std::string_view patches) {
  auto* image = reinterpret_cast<unsigned char*>(&g_image);
  constexpr std::size_t kFields = offsetof(pavl_side_block, path);
  for (std::size_t i = 0; i + 6 <= patches.size(); i += 6) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(patches.data() + i);
    const std::uint32_t at = p[1] | (p[2] << 8) | (p[3] << 16) | (static_cast<std::uint32_t>(p[4]) << 24);
    std::size_t offset = 0;
    switch (p[0] & 3) {
      case 0:  // the settings block
        offset = offsetof(pavl_data_image, settings) + at % sizeof(sys_settings);
        break;
      case 1:  // the record's definition
        offset = offsetof(pavl_data_image, after) + offsetof(pavl_side_block, definition) + at % sizeof(lang_def);
        break;
      case 2:  // the record's texts and numbers
        offset = offsetof(pavl_data_image, after) + kFields + at % (sizeof(pavl_side_block) - kFields);
        break;
      default:  // anywhere, the before block and the comparison row too
        offset = at % sizeof g_image;
        break;
    }
    image[offset] = p[5];
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::scratch();
  if (size < 1) return 0;
  fuzz::fresh_settings();
  const std::uint8_t switches = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string_view definition = fuzz::take_part(rest, fuzz::kPartSeparator);
  const std::string_view text = fuzz::take_part(rest, fuzz::kPartSeparator);
  const std::string_view patches = rest;

  const std::string def_path = fuzz::put_file("fuzz.edt", definition);
  if (edt_load(def_path.c_str(), -1) != 0) return 0;
  const std::string path = fuzz::put_file("record.src", text);

  g_sys_settings.lcntknd = switches & 1;
  g_sys_settings.delimit = (switches >> 1) & 3;
  std::memset(&g_image, 0, sizeof g_image);
  std::memcpy(g_image.magic, kPavlMagic, sizeof g_image.magic);
  g_image.settings = g_sys_settings;
  pavl_side_block& a = g_image.after;
  a.has_record = 1;
  std::memcpy(&a.definition, &g_lang_defs[0], sizeof a.definition);
  copy_cut(a.path, path.c_str());
  copy_cut(a.module_name, "f");
  a.range_start = 0;
  a.range_end = text.empty() ? 0 : static_cast<std::uint32_t>(text.size() - 1);
  a.start_line = 1;
  a.is_utf16 = (switches >> 3) & 1;
  a.text_encoding = a.is_utf16 == 1 ? (switches >> 4) & 1 : (switches >> 4) & 3;
  apply_patches(patches);

  if (!pavl_data_fault(g_image).empty()) {
    edt_delete(0);
    return 0;
  }
  analysis_result result;
  const int side = analysis_side(g_image);
  analyse_record(g_image, side, result);
  if (side >= 0) {
    page_html(g_image, 1, result);
    findings_csv(g_image.settings, side == 1 ? g_image.before : g_image.after, result.findings);
  }
  edt_delete(0);
  return 0;
}
