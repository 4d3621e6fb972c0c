// What the fuzz targets share: a private scratch folder for the files the
// readers take by name, and writing an input into one of them. The readers
// under test open files by name, so each input is written to a file first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "config/fixed_text.h"
#include "config/settings_block.h"
#include "config/startup.h"
#include "results/factory_reset.h"

namespace fuzz {

// The scratch folder of this process, made once; it also serves as the
// program folder, so that nothing outside it is read or written.
inline const std::string& scratch() {
  static const std::string folder = [] {
    // In memory where the system has such a folder: rewriting a file on a
    // disk for each input would make the disk, not the code, the limit.
    std::string tmpl = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm/mirto_fuzz_XXXXXX" : "/tmp/mirto_fuzz_XXXXXX";
    const char* made = ::mkdtemp(tmpl.data());
    if (made == nullptr) std::abort();
    std::string f = made;
    // Removed at exit through a copy of its name that outlives the string.
    static char to_remove[64];
    copy_cut(to_remove, made);
    std::atexit([] { std::filesystem::remove_all(to_remove); });
    copy_cut(g_program_folder, f.c_str());
    g_temp_folder = g_program_folder;
    g_ml_mode = 1;  // no save of the default settings file, no keyword history
    return f;
  }();
  return folder;
}

// Puts the factory settings back for the next input. The settings reset of
// the program also zeroes every definition slot, which would cost most of
// each run; it is done once, and its result copied back each time.
inline void fresh_settings() {
  static const sys_settings initial = [] {
    reset_all_settings();
    return g_sys_settings;
  }();
  g_sys_settings = initial;
}

// Writes bytes into the scratch file name and returns its path.
inline std::string put_file(const char* name, std::string_view bytes) {
  const std::string path = scratch() + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

// Splits data at each occurrence of the separator, into at most n parts
// (the last part takes the rest).
inline std::string_view take_part(std::string_view& rest, std::string_view separator) {
  const std::size_t at = rest.find(separator);
  std::string_view part = rest.substr(0, at);
  rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + separator.size());
  return part;
}

// The separator between the parts of a composite input (definition, texts).
constexpr std::string_view kPartSeparator = "\f\f\f\n";

}  // namespace fuzz
