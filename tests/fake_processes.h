// A fake of the process layer for tests of the hand-offs: it records every
// launch, wait, close, termination, release and opened document, and plays
// back scripted outcomes instead of starting programs.
#pragma once

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/process.h"

namespace test {

class FakeProcesses : public platform::Processes {
 public:
  // What a launched process does when it is waited for.
  enum Outcome { kEnds, kRunsOn, kFailsToStart };

  struct Launch {
    std::string program, command_line, folder;
    platform::process_id id;
    std::vector<std::string> args;  // launch_args: the arguments as given
  };

  FakeProcesses() { previous_ = platform::set_processes(this); }
  ~FakeProcesses() override { platform::set_processes(previous_); }

  platform::process_id launch(const char* program, const char* command_line, const char* working_folder) override {
    return record(program, command_line ? command_line : "", {}, working_folder);
  }
  platform::process_id launch_args(const char* program, const std::vector<std::string>& args,
                                   const char* working_folder) override {
    return record(program, "", args, working_folder);
  }
  // Writes the next text of said (if any) into the error file, as the
  // launched program would on its standard error.
  platform::process_id launch_logging_errors(const char* program, const char* command_line,
                                             const char* working_folder, const char* error_file) override {
    error_files.emplace_back(error_file ? error_file : "");
    if (!said.empty()) {
      if (std::FILE* f = std::fopen(error_file, "wb")) {
        std::fputs(said.front().c_str(), f);
        std::fclose(f);
      }
      said.pop_front();
    }
    return launch(program, command_line, working_folder);
  }
  int open_document(const char* target) override {
    documents.emplace_back(target ? target : "");
    return 0;
  }
  int wait(platform::process_id id, int timeout_ms, const platform::WaitPump& pump) override {
    waits.push_back({id, timeout_ms});
    if (pump) pump();
    if (on_wait) on_wait(id);
    return outcome(id) == kRunsOn ? 1 : 0;
  }
  // Ends as wait does, with the next code of exit_codes (0 when none is left).
  int wait_exit(platform::process_id id, int timeout_ms, int* exit_code) override {
    const int waited = wait(id, timeout_ms, {});
    if (exit_code != nullptr) *exit_code = exit_codes.empty() ? 0 : exit_codes.front();
    if (!exit_codes.empty()) exit_codes.pop_front();
    return waited;
  }
  int close(platform::process_id id, int timeout_ms, const platform::WaitPump&) override {
    closes.push_back({id, timeout_ms});
    return close_result;
  }
  int terminate(platform::process_id id) override {
    terminated.push_back(id);
    return 0;
  }
  void release(platform::process_id id) override { released.push_back(id); }

  // Command lines of the launches, in order.
  std::vector<std::string> command_lines() const {
    std::vector<std::string> out;
    for (const Launch& l : launches) out.push_back(l.command_line);
    return out;
  }

  std::deque<Outcome> outcomes;  // per launch, in order; kEnds when empty
  std::deque<int> exit_codes;    // per wait_exit, in order; 0 when empty
  std::deque<std::string> said;  // standard error per launch_logging_errors, in order
  std::vector<std::string> error_files;  // the files launch_logging_errors was given
  int close_result = -1;         // what close answers (-1: nothing was running)
  std::vector<Launch> launches;
  std::vector<std::pair<platform::process_id, int>> waits;
  std::vector<std::pair<platform::process_id, int>> closes;
  std::vector<platform::process_id> terminated;
  std::vector<platform::process_id> released;
  std::vector<std::string> documents;
  std::function<void(const Launch&)> on_launch;
  std::function<void(platform::process_id)> on_wait;

 private:
  platform::process_id record(const char* program, const std::string& command_line,
                              const std::vector<std::string>& args, const char* working_folder) {
    Outcome outcome = outcomes.empty() ? kEnds : outcomes.front();
    if (!outcomes.empty()) outcomes.pop_front();
    const platform::process_id id = outcome == kFailsToStart ? platform::kNoProcess : next_id_++;
    launches.push_back({program ? program : "", command_line, working_folder ? working_folder : "", id, args});
    if (id != platform::kNoProcess) outcome_of_.push_back({id, outcome});
    if (on_launch) on_launch(launches.back());
    return id;
  }
  Outcome outcome(platform::process_id id) const {
    for (const auto& [pid, o] : outcome_of_)
      if (pid == id) return o;
    return kEnds;
  }

  platform::Processes* previous_;
  platform::process_id next_id_ = 100;
  std::vector<std::pair<platform::process_id, Outcome>> outcome_of_;
};

}  // namespace test
