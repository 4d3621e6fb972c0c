/*
 * Checks that init_folders(0) forgets the remembered data file name and the tool process handle,
 * and that mode 1 leaves both alone. g_program_folder and g_temp_folder are saved and put back
 * around the calls because other tests read these globals.
 */
#include "config/pavl_state.h"

#include <gtest/gtest.h>

#include <cstring>

#include "config/startup.h"

namespace {

TEST(PavlState, StartUpForgetsTheDataFileAndTheTool) {
  char saved_folder[kPathSize];
  std::memcpy(saved_folder, g_program_folder, sizeof saved_folder);
  const char* saved_temp = g_temp_folder;

  std::strcpy(g_pavl_data_name, "/tmp/Pa_old");
  g_pavl_process = 4242;
  init_folders(1);  // any other mode does nothing
  EXPECT_STREQ(g_pavl_data_name, "/tmp/Pa_old");
  EXPECT_EQ(g_pavl_process, 4242);
  init_folders(0);
  EXPECT_STREQ(g_pavl_data_name, "");
  EXPECT_EQ(g_pavl_process, platform::kNoProcess);

  std::memcpy(g_program_folder, saved_folder, sizeof saved_folder);
  g_temp_folder = saved_temp;
}

}  // namespace
