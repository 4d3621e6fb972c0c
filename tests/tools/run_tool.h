// Runs the staged static-analysis tool as the program starts it: its own
// process, the arguments as separate words, a working folder of the test's.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace test {

struct ToolEnd {
  int exit_code = -1;  // -1 when it did not exit by itself
  int signal = 0;      // the signal that ended it, 0 when none
  std::string err;     // standard error
};

// Starts MIRTO_STAGE_DIR/zoridudevo with args in folder and waits for it
// (30 s at most, then it is killed and the test fails). With display false
// nothing names a display or platform, as on a headless machine; else it
// runs on the offscreen platform.
inline ToolEnd run_tool(const std::vector<std::string>& args, const std::string& folder, bool display = true) {
  const std::string exe = std::string(MIRTO_STAGE_DIR) + "/zoridudevo";
  const std::string err_file = folder + "/tool_stderr.txt";
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    if (display) {
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else {
      ::unsetenv("QT_QPA_PLATFORM");
    }
    const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(err, 2);
    ::dup2(null, 1);
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  ToolEnd end;
  const int status = wait_child(pid, 30, "the tool");
  if (WIFEXITED(status)) end.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
  end.err = read_bytes(err_file);
  return end;
}

}  // namespace test
