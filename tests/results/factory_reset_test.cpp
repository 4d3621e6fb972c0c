/*
 * Checks that reset_all_settings puts the settings back to their factory values and clears the
 * results. The first test dirties settings, a language definition and both the count and compare
 * arrays before the reset. It then expects defaults such as extpath equal to the program folder,
 * seven project types and zero counts. The second test shows that the reset also succeeds after
 * the result arrays were freed.
 */
#include "results/factory_reset.h"

#include <gtest/gtest.h>

#include <cstring>

#include "config/lang_def.h"
#include "config/settings_block.h"
#include "config/startup.h"
#include "results/result_store.h"

namespace {

TEST(FactoryReset, FactoryStateBeforeAnyLoad) {
  std::strcpy(g_program_folder, "/opt/prog");
  g_sys_settings.foldclr = 0;
  g_sys_settings.webflg = 1;
  g_sys_settings.extfile_count = 3;
  std::strcpy(g_lang_defs[2].name, "c");
  g_sys_settings.mdcutmax = 0;
  ASSERT_EQ(result_alloc(), 1);  // [MDCUTMAX] 0 takes 10000 records
  g_after_records[0].total_steps = 5;
  g_after_count = 1;
  g_compare_pairs_tbl[3].new_steps = 7;
  g_pair_count = 4;

  EXPECT_EQ(reset_all_settings(), 0);

  EXPECT_EQ(g_sys_settings.foldclr, 1);
  EXPECT_EQ(g_sys_settings.nextlchk, 1);
  EXPECT_EQ(g_sys_settings.mdcutflg, 1);
  EXPECT_EQ(g_sys_settings.webflg, -1);
  EXPECT_STREQ(g_sys_settings.extpath, "/opt/prog");
  EXPECT_EQ(g_sys_settings.project_type_count, 7);
  EXPECT_EQ(g_sys_settings.extfile_count, 0);
  EXPECT_STREQ(g_lang_defs[2].name, "");
  EXPECT_EQ(g_after_count, 0);
  EXPECT_EQ(g_after_records[0].total_steps, 0);
  EXPECT_EQ(g_pair_count, 0);
  EXPECT_EQ(g_compare_pairs_tbl[3].new_steps, 0);
  // The arrays allocated for this test are freed, so later tests start without them.
  result_free();
}

TEST(FactoryReset, WithoutResultArrays) {
  result_free();
  EXPECT_EQ(reset_all_settings(), 0);
  EXPECT_EQ(g_sys_settings.project_type_count, 7);
}

}  // namespace
