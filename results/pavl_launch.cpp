// The static-analysis tool's launches and their ends.
#include "results/pavl_launch.h"

#include <cstdio>

#include "config/pavl_state.h"
#include "config/startup.h"
#include "platform/file_io.h"
#include "platform/system.h"

namespace {

int g_wait_limit_ms = kPavlWaitMs;

std::string with_ml(std::string line) { return g_ml_mode != 0 ? "/ml " + line : line; }

// "/f" and the data file's name; a name holding blanks is quoted so that it
// stays one argument. Without a data file, "/f" alone.
std::string data_file_part() {
  if (g_pavl_data_name[0] == '\0') return "/f";
  return "/f" + platform::quote_argument(g_pavl_data_name);
}

void end_earlier_launch(const platform::WaitPump& pump) {
  if (g_ml_mode != 0) {
    pavl_terminate();
  } else {
    pavl_close(pump);
  }
}

}  // namespace

std::string pavl_tool_path() { return std::string(g_program_folder) + "/" + kStaticAnalysisTool; }

int pavl_tool_present() {
  std::FILE* f = platform::open_file(pavl_tool_path().c_str(), "rb");
  if (f == nullptr) return 0;
  platform::close_file(f);
  return 1;
}

std::string pavl_command_line(int shift) {
  return with_ml(std::string(shift != 0 ? "/exec /r " : "/exec ") + data_file_part());
}

std::string pavl_batch_command_line(int row, const char* subfolder) {
  char number[16];
  std::snprintf(number, sizeof number, "%08d", row);
  std::string line = std::string("/exec /s /n") + number + " ";
  if (subfolder != nullptr && *subfolder != '\0') line += "/p" + platform::quote_argument(subfolder) + " ";
  return with_ml(line + data_file_part());
}

int pavl_launch(int shift, const platform::WaitPump& pump) {
  end_earlier_launch(pump);
  g_pavl_process =
      platform::processes().launch(pavl_tool_path().c_str(), pavl_command_line(shift).c_str(), g_program_folder);
  return 0;
}

int pavl_launch_wait(int row, const char* subfolder, const platform::WaitPump& pump) {
  end_earlier_launch(pump);
  platform::Processes& procs = platform::processes();
  g_pavl_process =
      procs.launch(pavl_tool_path().c_str(), pavl_batch_command_line(row, subfolder).c_str(), g_program_folder);
  if (g_pavl_process == platform::kNoProcess) return 0;
  // The row's tool runs hidden and the wait does not pump: the message queue
  // is served once afterwards.
  const int waited = procs.wait(g_pavl_process, g_wait_limit_ms, {});
  if (pump) pump();
  if (waited == 1) procs.terminate(g_pavl_process);
  procs.release(g_pavl_process);
  g_pavl_process = platform::kNoProcess;
  return waited == 1 ? -1 : 0;
}

int pavl_close(const platform::WaitPump& pump) {
  if (g_pavl_process == platform::kNoProcess) return 0;
  platform::Processes& procs = platform::processes();
  if (procs.close(g_pavl_process, kPavlCloseWaitMs, pump) != -1) platform::sleep_ms(kPavlCloseSettleMs);
  procs.release(g_pavl_process);
  g_pavl_process = platform::kNoProcess;
  return 0;
}

int pavl_terminate() {
  if (g_pavl_process == platform::kNoProcess) return 0;
  platform::processes().terminate(g_pavl_process);
  platform::processes().release(g_pavl_process);
  g_pavl_process = platform::kNoProcess;
  return 0;
}

int pavl_set_wait_limit(int ms) {
  const int previous = g_wait_limit_ms;
  g_wait_limit_ms = ms;
  return previous;
}
