// A fixture for tests of language definitions: the settings fixture's scratch
// program folder and saved program state, a cleared definition table, and a
// writer of definition files (lines joined with CR LF, as an editor on the
// target system saves them).
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>

#include "config/lang_def.h"
#include "config/lang_def_file.h"
#include "settings_fixture.h"

namespace test {

class LangDefTest : public SettingsFixture {
 protected:
  // The failures kept for a message are taken before and after each test,
  // so that no test sees another's.
  void SetUp() override {
    SettingsFixture::SetUp();
    edt_clear_all();
    edt_take_failures();
  }
  void TearDown() override {
    edt_clear_all();
    edt_take_failures();
    SettingsFixture::TearDown();
  }

  // Writes a definition file of the given lines into the program folder and
  // returns its bare name. A file whose lines hold no [EXTNAME] gets one
  // first, named "~" and the file name (no name clashes with it), since a
  // definition without a name is rejected; tests of other keys need not
  // spell it out.
  std::string edt(const std::string& name, std::initializer_list<std::string> lines) {
    std::string text;
    bool named = false;
    for (const auto& l : lines) named = named || l == "[EXTNAME]";
    if (!named) text = "[EXTNAME]\r\n~" + name + "\r\n";
    for (const auto& l : lines) text += l + "\r\n";
    write_bytes(dir_.file(name), text);
    return name;
  }

  // Loads a file into a new slot; the result of edt_load.
  int load(const std::string& name, std::initializer_list<std::string> lines) {
    return edt_load(edt(name, lines).c_str(), -1);
  }

  lang_def& d(int slot = 0) { return g_lang_defs[slot]; }
  int count() const { return g_sys_settings.extfile_count; }
};

}  // namespace test
