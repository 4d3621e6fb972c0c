// The string-replacement rule reader over any bytes, and every rule it
// loads applied to names of both sides with and without a class.
#include <cstdint>

#include "engine/compare/name_rules.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::scratch();
  fuzz::fresh_settings();
  const std::string path = fuzz::put_file("rules.txt", {reinterpret_cast<const char*>(data), size});
  g_sys_settings.cgstrflg = 1;
  copy_cut(g_sys_settings.cgstrpth, path.c_str());
  namerule_list rules;
  if (namerule_load(rules) == 0) {
    static const char* const kNames[][2] = {{"Foo::run", "Foo::run"}, {"old_name", "new_name"}, {"", "x"}};
    char after[kNameruleTextSize], before[kNameruleTextSize];
    for (const auto& n : kNames)
      for (int mode = 0; mode < 3; ++mode) namerule_apply(n[0], n[1], after, before, rules, mode);
  }
  namerule_clear();
  return 0;
}
