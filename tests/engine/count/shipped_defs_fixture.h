// A fixture that loads the shipped settings and language definitions from
// the build's stage folder, as the program loads them, and holds result
// arrays of 1000 records a side.
#pragma once

#include <gtest/gtest.h>

#include "config/factory_defaults.h"
#include "config/fixed_text.h"
#include "config/lang_def_fixture.h"
#include "config/startup.h"
#include "config/sysext_load.h"
#include "results/result_store.h"

namespace test {

class ShippedDefsTest : public LangDefTest {
 protected:
  void SetUp() override {
    LangDefTest::SetUp();
    copy_cut(g_program_folder, MIRTO_STAGE_DIR);
    set_default_settings();
    ASSERT_EQ(0, load_sysext(nullptr, 1));
    g_sys_settings.mdcutmax = 1000;
    ASSERT_EQ(0, result_alloc());
    after_list_clear();
  }
  void TearDown() override {
    result_free();
    LangDefTest::TearDown();
  }
};

}  // namespace test
