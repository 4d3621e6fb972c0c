// A fixture for tests of the settings block: keeps the program-wide state
// (settings block, program folder, "/ml" flag, current-file flag) and puts it
// back afterwards; the program folder is a scratch folder of the test.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include "config/fixed_text.h"
#include "config/settings_block.h"
#include "config/startup.h"
#include "test_support.h"

namespace test {

class SettingsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_settings_ = std::make_unique<sys_settings>(g_sys_settings);
    copy_cut(saved_folder_, g_program_folder);
    saved_ml_ = g_ml_mode;
    saved_default_ = g_default_sysfile;
    copy_cut(g_program_folder, dir_.path().c_str());
    std::memset(&g_sys_settings, 0, sizeof g_sys_settings);
    g_ml_mode = 0;
    g_default_sysfile = 1;
  }
  void TearDown() override {
    g_sys_settings = *saved_settings_;
    copy_cut(g_program_folder, saved_folder_);
    g_ml_mode = saved_ml_;
    g_default_sysfile = saved_default_;
  }

  std::string default_file() const { return dir_.file("duzizavi.dat"); }

  ScratchDir dir_;
  RecordingMessages messages_;

 private:
  std::unique_ptr<sys_settings> saved_settings_;
  char saved_folder_[kPathSize];
  std::int16_t saved_ml_ = 0;
  std::int16_t saved_default_ = 1;
};

}  // namespace test
