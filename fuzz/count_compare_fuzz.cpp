// Cutting, counting, keyword search and comparing of texts under a fuzzed
// language definition. The input is: one byte of switches, the definition,
// the after-change text and the before-change text, the parts separated by
// kPartSeparator. The definition serves the two files by its own extension
// name; the runs are those of the count and compare actions.
#include <cstdint>
#include <string>
#include <vector>

#include "config/keyword_state.h"
#include "config/lang_def_file.h"
#include "engine/compare/compare_table.h"
#include "engine/compare/name_rules.h"
#include "engine/compare/step_compare.h"
#include "engine/count/code_conversion.h"
#include "engine/count/keyword_search.h"
#include "engine/count/module_cut.h"
#include "engine/count/step_count.h"
#include "engine/count/stop_flag.h"
#include "fuzz_support.h"
#include "platform/progress.h"
#include "results/result_store.h"

namespace {

// An extension name the file system can hold as the end of a file name.
bool usable_extension(const char* name) {
  if (name[0] == '\0') return false;
  for (const char* p = name; *p != '\0'; ++p)
    if (*p == '/' || static_cast<unsigned char>(*p) < 0x21) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::scratch();
  if (size < 1) return 0;
  // Arrays of a few hundred records, taken once: enough for two small files,
  // and clearing them for each input stays cheap.
  static const bool allocated = [] {
    g_sys_settings.mdcutmax = 300;
    return result_alloc() == 0;
  }();
  if (!allocated) return 0;
  fuzz::fresh_settings();
  const std::uint8_t switches = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string_view definition = fuzz::take_part(rest, fuzz::kPartSeparator);
  const std::string_view after_text = fuzz::take_part(rest, fuzz::kPartSeparator);
  const std::string_view before_text = rest;

  const std::string def_path = fuzz::put_file("fuzz.edt", definition);
  if (edt_load(def_path.c_str(), -1) != 0) return 0;  // a rejected file leaves no slot
  if (!usable_extension(g_lang_defs[0].name)) {
    edt_delete(0);
    return 0;
  }
  const std::string ext = g_lang_defs[0].name;
  const std::vector<std::string> after_rows{fuzz::put_file(("after." + ext).c_str(), after_text)};
  const std::vector<std::string> before_rows{fuzz::put_file(("before." + ext).c_str(), before_text)};

  g_sys_settings.lcntknd = switches & 1;         // by module
  g_sys_settings.mdcutflg = (switches >> 1) & 1;  // header ranges
  g_sys_settings.schmode = 1 + ((switches >> 2) & 3);
  g_sys_settings.andsch = (switches >> 4) & 1;
  set_stop(0);
  platform::NullProgress progress;
  DEdEvar conv;
  after_list_clear();
  before_list_clear();
  compare_table_clear();

  if (modcut_run(0, after_rows, progress, conv) == 0 && modcut_run(1, before_rows, progress, conv) == 0) {
    count_after(progress);
    char keyword[] = "int x";
    copy_cut(g_keyword, sizeof g_keyword, keyword);
    set_keyword_slots(1);
    keysearch_after(progress, conv);
    namerule_list rules;
    if (make_compare_table(&progress, rules, conv) == 0 && compare_pairs(progress, conv) == 0)
      keysearch_pairs(progress, conv);
    set_keyword_slots(0);
  }
  after_list_clear();
  before_list_clear();
  compare_table_clear();
  edt_delete(0);
  return 0;
}
