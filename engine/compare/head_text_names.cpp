// Adapts the head-text names of the comparison table's engine to the
// results library's reader interface.
#include "engine/compare/head_text_names.h"

#include "config/settings_block.h"
#include "engine/compare/compare_index.h"
#include "engine/compare/head_text.h"
#include "engine/count/code_conversion.h"

namespace {

// Room of a record's module_name, passed as the size so that modpara_get may fill the whole
// buffer.
constexpr int kRecordNameSize = static_cast<int>(sizeof(module_rec{}.module_name));

class CompareHeadTextNames final : public HeadTextNames {
 public:
  // Uses the global settings block and the record's own language def; a null conv uses
  // default_conv_.
  void rename_from_head(module_rec& rec, int side, DEdEvar* conv) override {
    modpara_get(&rec, side, &g_sys_settings, cmp_detail::record_lang(&rec), conv ? *conv : default_conv_,
                kRecordNameSize);
  }
  void report_name(const module_rec& rec, int side, DEdEvar* conv, char* out, std::size_t size) override {
    // Caps the room at kReportNameSize and keeps it within int.
    const int room = size > static_cast<std::size_t>(kReportNameSize) ? kReportNameSize : static_cast<int>(size);
    modpara_get2(&rec, side, &g_sys_settings, cmp_detail::record_lang(&rec), conv ? *conv : default_conv_, room,
                 out);
  }

 private:
  // Used when the caller passes no code-conversion component; one per instance, and the single
  // instance is shared by all callers.
  DEdEvar default_conv_;
};

}  // namespace

HeadTextNames& compare_head_text_names() {
  // Built once on the first call and kept for the program's life, so every caller gets the same
  // reader.
  static CompareHeadTextNames names;
  return names;
}
