// A fixture for the static-analysis tool's tests: the shipped definitions of
// C and Python loaded from the build's stage folder into slots 0 and 1, the
// default settings with LF line ends, and a data image whose after block
// carries a record of the given definition.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "config/factory_defaults.h"
#include "config/fixed_text.h"
#include "config/lang_def.h"
#include "config/lang_def_file.h"
#include "config/settings_fixture.h"
#include "tools/zoridudevo/data_reader.h"

namespace test {

class ToolFixture : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    edt_clear_all();
    copy_cut(g_program_folder, MIRTO_STAGE_DIR);
    set_default_settings();
    ASSERT_EQ(edt_load("c.edt", -1), 0);
    ASSERT_EQ(edt_load("py.edt", -1), 0);
    g_sys_settings.delimit = 2;
    image_ = new_data_image();
  }
  void TearDown() override {
    edt_clear_all();
    SettingsFixture::TearDown();
  }

  // The image with the current settings and an after-change record of slot
  // (0 C, 1 Python) for path, starting at line start_line.
  pavl_data_image& image(int slot, const std::string& path, int start_line = 1) {
    std::memcpy(image_->magic, kPavlMagic, sizeof image_->magic);
    image_->settings = g_sys_settings;
    pavl_side_block& a = image_->after;
    a.has_record = 1;
    std::memcpy(&a.definition, &g_lang_defs[slot], sizeof a.definition);
    copy_cut(a.path, path.c_str());
    copy_cut(a.module_name, "f");
    a.lang_index = slot;
    a.start_line = static_cast<std::uint32_t>(start_line);
    return *image_;
  }

  std::unique_ptr<pavl_data_image> image_;
};

}  // namespace test
