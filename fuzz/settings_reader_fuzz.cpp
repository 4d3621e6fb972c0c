// The settings file reader over any bytes: every key, value line, registry
// count and path line the loader meets.
#include <cstdint>

#include "config/settings_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::scratch();
  fuzz::fresh_settings();
  const std::string path = fuzz::put_file("settings.dat", {reinterpret_cast<const char*>(data), size});
  duzizavi_load(path.c_str());
  return 0;
}
