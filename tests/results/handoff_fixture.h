// The report fixture's results plus what the static-analysis hand-off keeps:
// the TEMP and program folders point into the scratch folder, and the data
// file name, the tool process and "/ml" are saved and restored.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "config/pavl_state.h"
#include "config/startup.h"
#include "results/pavl_data_file.h"
#include "results/pavl_launch.h"
#include "results/report_fixture.h"

namespace test {

class HandoffFixture : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    saved_temp_ = g_temp_folder;
    saved_ml_ = g_ml_mode;
    std::memcpy(saved_data_name_, g_pavl_data_name, sizeof saved_data_name_);
    saved_process_ = g_pavl_process;
    temp_ = scratch_.file("temp");
    std::filesystem::create_directories(temp_);
    g_temp_folder = temp_.c_str();
    std::strcpy(g_program_folder, scratch_.path().c_str());
    g_ml_mode = 0;
    g_pavl_data_name[0] = '\0';
    g_pavl_process = platform::kNoProcess;
  }

  void TearDown() override {
    pavl_data_remove();
    pavl_set_wait_limit(kPavlWaitMs);
    g_temp_folder = saved_temp_;
    g_ml_mode = saved_ml_;
    std::memcpy(g_pavl_data_name, saved_data_name_, sizeof saved_data_name_);
    g_pavl_process = saved_process_;
    ReportFixture::TearDown();
  }

  std::string temp_;

 private:
  const char* saved_temp_ = nullptr;
  std::int16_t saved_ml_ = 0;
  char saved_data_name_[kPathSize];
  platform::process_id saved_process_ = platform::kNoProcess;
};

}  // namespace test
