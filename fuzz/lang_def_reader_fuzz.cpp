// The language definition reader over any bytes: every key, count, value
// line and [MACRO] entry, and the rejection of a file as a whole.
#include <cstdint>

#include "config/lang_def_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::scratch();
  fuzz::fresh_settings();
  const std::string path = fuzz::put_file("lang.edt", {reinterpret_cast<const char*>(data), size});
  // The one slot the file takes is freed again (a rejected file leaves it
  // cleared), so every input starts from no definition.
  if (edt_load(path.c_str(), -1) == 0) {
    edt_macro_load(0);
    edt_delete(0);
  }
  return 0;
}
