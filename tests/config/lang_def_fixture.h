// A fixture for tests of language definitions: a scratch program folder, a
// cleared definition table and registry, and a writer of definition files
// (lines joined with CR LF, as an editor on the target system saves them).
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>

#include "config/fixed_text.h"
#include "config/lang_def.h"
#include "config/lang_def_file.h"
#include "config/startup.h"
#include "config/settings_block.h"
#include "test_support.h"

namespace test {

class LangDefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&g_sys_settings, 0, sizeof g_sys_settings);
    edt_clear_all();
    copy_cut(g_program_folder, dir.path().c_str());
  }
  void TearDown() override {
    edt_clear_all();
    std::memset(&g_sys_settings, 0, sizeof g_sys_settings);
    g_program_folder[0] = '\0';
  }

  // Writes a definition file of the given lines into the program folder and
  // returns its bare name.
  std::string edt(const std::string& name, std::initializer_list<std::string> lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    write_bytes(dir.file(name), text);
    return name;
  }

  // Loads a file into a new slot; the result of edt_load.
  int load(const std::string& name, std::initializer_list<std::string> lines) {
    return edt_load(edt(name, lines).c_str(), -1);
  }

  lang_def& d(int slot = 0) { return g_lang_defs[slot]; }
  int count() const { return g_sys_settings.extfile_count; }

  ScratchDir dir;
};

}  // namespace test
