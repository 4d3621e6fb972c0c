// The static-analysis tool's launches and their ends.
#include "results/pavl_launch.h"

#include <cstdio>
#include <cstring>

#include "config/pavl_state.h"
#include "config/startup.h"
#include "platform/file_io.h"
#include "platform/system.h"

namespace {

int g_wait_limit_ms = kPavlWaitMs;

// The prefix of the file in the TEMP folder that takes a batch row's
// standard error.
constexpr const char* kToolErrorsPrefix = kPavlErrorsFilePrefix;
// The longest part of the tool's first line of standard error that a batch
// keeps as a row's reason.
constexpr std::size_t kReasonMax = 400;

// The first non-empty line of the file, at most kReasonMax bytes; empty when
// there is none.
std::string first_line_of(const char* path) {
  std::string line;
  std::FILE* f = platform::open_file(path, "rb");
  if (f == nullptr) return line;
  char buf[kReasonMax + 2];
  while (line.empty() && std::fgets(buf, sizeof buf, f) != nullptr) {
    line = buf;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // The rest of an overlong line is not taken for the next line.
    if (std::strchr(buf, '\n') == nullptr) break;
  }
  platform::close_file(f);
  return line;
}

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

int pavl_launch_wait(int row, const char* subfolder, const platform::WaitPump& pump, std::string* failure) {
  end_earlier_launch(pump);
  if (failure != nullptr) failure->clear();
  platform::Processes& procs = platform::processes();
  const std::string tool = pavl_tool_path();
  const std::string line = pavl_batch_command_line(row, subfolder);
  // The tool says on standard error why it analysed nothing; a file of the
  // TEMP folder keeps that for the batch. Without one, the tool's standard
  // error is this program's.
  char errors[kPathSize] = "";
  if (std::FILE* f = platform::create_handoff_file(g_temp_folder, kToolErrorsPrefix, errors, sizeof errors)) {
    platform::close_file(f);
    g_pavl_process = procs.launch_logging_errors(tool.c_str(), line.c_str(), g_program_folder, errors);
  } else {
    g_pavl_process = procs.launch(tool.c_str(), line.c_str(), g_program_folder);
  }
  const bool started = g_pavl_process != platform::kNoProcess;
  int status = 0;
  int waited = 0;
  if (started) {
    // The row's tool runs hidden and the wait does not pump: the message
    // queue is served once afterwards.
    waited = procs.wait_exit(g_pavl_process, g_wait_limit_ms, &status);
    if (pump) pump();
    if (waited == 1) procs.terminate(g_pavl_process);
    procs.release(g_pavl_process);
    g_pavl_process = platform::kNoProcess;
  }
  const std::string said = errors[0] != '\0' ? first_line_of(errors) : std::string();
  if (errors[0] != '\0') platform::release_handoff_file(errors);
  if (failure != nullptr && waited != 1) {
    if (!started) {
      *failure = "the static-analysis tool cannot be started: " + tool;
    } else if (status != 0) {
      *failure = !said.empty() ? said : "the static-analysis tool ended with exit status " + std::to_string(status);
    }
  }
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
