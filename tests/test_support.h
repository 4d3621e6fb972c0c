// Shared test helpers: a scratch folder per test, file helpers, and
// recording fakes of the window interfaces.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/progress.h"
#include "platform/user_message.h"

namespace test {

// A fresh folder for one test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "scratch";
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() / ("mirto_test_" + std::to_string(::getpid())) / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  std::string path() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// True once the process has ended within about 3 s: gone, or a zombie that
// its new parent has not reaped yet.
inline bool process_gone(pid_t pid) {
  for (int i = 0; i < 300; ++i) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    if (stat.empty() || (close != std::string::npos && stat.compare(close + 2, 1, "Z") == 0)) return true;
    ::usleep(10000);
  }
  return false;
}

// Waits up to `seconds` for the child pid and returns its wait status; a
// child still running then is killed and the test fails, naming `what`.
inline int wait_child(pid_t pid, int seconds, const char* what) {
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << what << " did not end";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status;
}

// The time stamp "yyyymmdd_hhnnss" that a report name takes for the moment
// at, in local time.
inline std::string report_stamp(std::time_t at) {
  std::tm t{};
  ::localtime_r(&at, &t);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &t);
  return stamp;
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

inline std::string read_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// While it lives, writes that would make any file of this process larger than
// the given size fail (EFBIG), so that failed writes to a real file can be
// tested. (A device such as /dev/full is no file to save over: saves refuse
// it as a target; platform::set_save_stream_opener puts one under a save.)
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    struct rlimit lim = old_;
    lim.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit old_;
  void (*old_handler_)(int);
};

// The user that tests about permissions run as: a throw-away user (65534)
// when the tests run as root, who may write anywhere; else the current one.
inline uid_t other_user() { return ::geteuid() == 0 ? 65534 : ::geteuid(); }

// Runs fn in a child process as other_user(), with XDG_RUNTIME_DIR set to
// runtime (created, made that user's own with mode 0700) as their private
// folder. Returns fn's result, or 128 + the signal that ended the child.
inline int run_as_other_user(const std::string& runtime, const std::function<int()>& fn) {
  std::filesystem::create_directories(runtime);
  if (::chown(runtime.c_str(), other_user(), other_user()) != 0 || ::chmod(runtime.c_str(), 0700) != 0) return 126;
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
      ::_exit(125);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::_exit(fn());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A folder that other_user() cannot write, holding a file of theirs: the
// save of the file cannot put a temporary file beside it. unlock() (also at
// the end) makes the folder writable again.
class LockedFolder {
 public:
  LockedFolder(const std::string& folder, const std::string& name, const std::string& bytes)
      : folder_(folder), file_(folder + "/" + name) {
    write_bytes(file_, bytes);
    if (::chown(file_.c_str(), other_user(), other_user()) != 0) ADD_FAILURE() << "chown " << file_;
    ::chmod(folder_.c_str(), 0555);
  }
  ~LockedFolder() { unlock(); }
  LockedFolder(const LockedFolder&) = delete;
  LockedFolder& operator=(const LockedFolder&) = delete;
  void unlock() { ::chmod(folder_.c_str(), 0755); }
  const std::string& file() const { return file_; }
  std::vector<std::string> listing() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    return names;
  }

 private:
  std::string folder_, file_;
};

class RecordingMessages : public platform::UserMessages {
 public:
  RecordingMessages() { previous_ = platform::set_user_messages(this); }
  ~RecordingMessages() override { platform::set_user_messages(previous_); }
  void warning(const char* text) override { warnings.emplace_back(text); }
  bool ask_yes_no(const char* text) override {
    questions.emplace_back(text);
    return answer;
  }
  std::vector<std::string> warnings;
  std::vector<std::string> questions;
  bool answer = false;

 private:
  platform::UserMessages* previous_;
};

class RecordingProgress : public platform::Progress {
 public:
  void set_range(int minimum, int maximum) override {
    range_min = minimum;
    range_max = maximum;
    position = minimum;
  }
  void set_position(int p) override { position = p; }
  void set_label(const char* text) override { labels.emplace_back(text); }
  void get_label(char* out, std::size_t size) const override {
    if (size == 0) return;
    std::string current = labels.empty() ? std::string() : labels.back();
    current = current.substr(0, size - 1);
    std::memcpy(out, current.c_str(), current.size() + 1);
  }
  void pump() override {
    ++pumps;
    if (on_pump) on_pump(pumps);
  }
  int range_min = 0, range_max = 0, position = 0, pumps = 0;
  std::vector<std::string> labels;
  std::function<void(int)> on_pump;
};

}  // namespace test
