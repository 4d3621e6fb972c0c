// The console-command component: the events' order and texts, the exit
// code, IsOnExecution, refusals, termination, destruction while running.
#include "results/dos_command.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "test_support.h"

namespace {

// Records every event as "c:<byte>", "l:<line>" or "t:<code>", with what the
// component said about itself at that moment.
struct Recorder {
  // The lambdas capture this, so the Recorder must outlive every event of cmd.
  explicit Recorder(TDosCommand& cmd) {
    cmd.OnOutputChar = [this](TDosCommand* sender, char c) { note(sender, std::string("c:") + c); };
    cmd.OnOutputLine = [this](TDosCommand* sender, const std::string& text) {
      note(sender, "l:" + text);
      lines.push_back(text);
      if (on_line) on_line(sender, text);
    };
    cmd.OnTerminate = [this](TDosCommand* sender, std::uint32_t code) {
      note(sender, "t:" + std::to_string(code));
      terminated_with.push_back(code);
    };
  }
  // For a char event, byte 2 follows the "c:" prefix, so chars collects the raw output stream.
  void note(TDosCommand* sender, const std::string& e) {
    events.push_back(e);
    if (e[0] == 'c') chars += e[2];
    if (!sender->IsOnExecution()) ++seen_not_executing;
    if (std::this_thread::get_id() != owner) ++seen_other_thread;
  }
  std::vector<std::string> events, lines;
  std::string chars;
  std::vector<std::uint32_t> terminated_with;
  int seen_not_executing = 0, seen_other_thread = 0;
  // The thread that builds the Recorder, the test's own, against which each event's thread is
  // compared.
  std::thread::id owner = std::this_thread::get_id();
  // Optional hook run after a line is recorded, so a test can act on the command from inside an
  // event.
  std::function<void(TDosCommand*, const std::string&)> on_line;
};

using Strings = std::vector<std::string>;

TEST(DosCommand, ReportsEachByteThenTheLineItEnds) {
  TDosCommand cmd;
  Recorder rec(cmd);
  // The expected events show that CR LF together ends line "a" without its CR, and that the
  // trailing "b" with no newline still arrives as a line before the end.
  ASSERT_TRUE(cmd.Execute("printf 'a\\r\\nb'"));
  EXPECT_TRUE(cmd.IsOnExecution());
  cmd.WaitForTermination();
  EXPECT_EQ(rec.events, (Strings{"c:a", "c:\r", "c:\n", "l:a", "c:b", "l:b", "t:0"}));
  EXPECT_FALSE(cmd.IsOnExecution());
  // Every event ran in this thread while the command still counted as running.
  EXPECT_EQ(rec.seen_not_executing, 0);
  EXPECT_EQ(rec.seen_other_thread, 0);
}

// Only a CR directly before LF is dropped: a lone or doubled CR stays in the line. Standard error
// shares the line stream, and a child killed by a signal reports 128 plus the signal number.
TEST(DosCommand, LinesExitCodesAndMergedErrorOutput) {
  struct Case {
    const char* command;
    Strings lines;
    std::uint32_t code;
  } cases[] = {
      {"/bin/sh -c 'exit 3'", {}, 3},
      {"printf 'x\\n\\ny\\r\\r\\n'", {"x", "", "y\r"}, 0},
      {"printf 'a\\rb\\n'", {"a\rb"}, 0},
      {"printf 'last\\r'", {"last\r"}, 0},
      {"/bin/sh -c 'echo out; echo err >&2; printf tail; exit 2'", {"out", "err", "tail"}, 2},
      {"/bin/sh -c 'kill -KILL $$'", {}, 128 + SIGKILL},
  };
  for (const Case& c : cases) {
    TDosCommand cmd;
    Recorder rec(cmd);
    ASSERT_TRUE(cmd.Execute(c.command)) << c.command;
    cmd.WaitForTermination();
    EXPECT_EQ(rec.lines, c.lines) << c.command;
    EXPECT_EQ(rec.terminated_with, std::vector<std::uint32_t>{c.code}) << c.command;
    EXPECT_EQ(cmd.ExitCode(), c.code) << c.command;
    EXPECT_EQ(rec.events.back(), "t:" + std::to_string(c.code));
  }
}

TEST(DosCommand, LongOutputDeliveredEitherWay) {
  // Far more than the pipe and the event queue hold at once, delivered by
  // WaitForTermination or by a loop of CheckSynchronize.
  for (bool wait : {true, false}) {
    TDosCommand cmd;
    Recorder rec(cmd);
    // 20000 numbered lines, checked in order and byte for byte.
    ASSERT_TRUE(cmd.Execute("seq 1 20000"));
    if (wait)
      cmd.WaitForTermination();
    else
      while (cmd.IsOnExecution()) cmd.CheckSynchronize(10);
    ASSERT_EQ(rec.lines.size(), 20000u);
    std::string expected;
    for (int i = 1; i <= 20000; ++i) {
      // FAIL ends the test at the first wrong line instead of reporting every later one.
      if (rec.lines[i - 1] != std::to_string(i)) FAIL() << "line " << i << ": " << rec.lines[i - 1];
      expected += std::to_string(i) + "\n";
    }
    EXPECT_EQ(rec.chars, expected);
    EXPECT_EQ(rec.terminated_with, std::vector<std::uint32_t>{0});
    // Once everything is delivered, a zero-wait synchronise finds nothing left to deliver.
    EXPECT_FALSE(cmd.CheckSynchronize(0));
  }
}

TEST(DosCommand, ExecuteWhileRunningIsRefusedAndStartsNothing) {
  test::ScratchDir dir;
  std::string marker = dir.file("marker");
  std::string second = "touch '" + marker + "'";
  TDosCommand cmd;
  Recorder rec(cmd);
  ASSERT_TRUE(cmd.Execute("/bin/sh -c 'sleep 0.3; echo first'"));
  // The marker file checked below proves that the refused command never started.
  EXPECT_FALSE(cmd.Execute(second.c_str()));
  EXPECT_TRUE(cmd.IsOnExecution());
  cmd.WaitForTermination();
  EXPECT_EQ(rec.lines, Strings{"first"});
  EXPECT_FALSE(std::filesystem::exists(marker));
  // Once the end is delivered the component takes the next command.
  ASSERT_TRUE(cmd.Execute(second.c_str()));
  cmd.WaitForTermination();
  EXPECT_TRUE(std::filesystem::exists(marker));
  EXPECT_EQ(rec.terminated_with, (std::vector<std::uint32_t>{0, 0}));
}

// The handlers are attached only after the first run, so an empty event list shows that the
// refused Execute calls fire nothing. ExitCode keeps the 6 of the earlier run through them.
TEST(DosCommand, CommandThatCannotStart) {
  test::ScratchDir dir;
  TDosCommand cmd;
  ASSERT_TRUE(cmd.Execute("/bin/sh -c 'exit 6'"));  // no handlers assigned
  cmd.WaitForTermination();
  EXPECT_EQ(cmd.ExitCode(), 6u);
  Recorder rec(cmd);
  EXPECT_FALSE(cmd.Execute("/no/such/program"));
  EXPECT_FALSE(cmd.Execute(""));
  EXPECT_FALSE(cmd.Execute("pwd", dir.file("missing").c_str()));
  EXPECT_FALSE(cmd.IsOnExecution());
  cmd.WaitForTermination();  // nothing runs: returns at once
  EXPECT_FALSE(cmd.CheckSynchronize(20));
  EXPECT_TRUE(rec.events.empty());
  EXPECT_EQ(cmd.ExitCode(), 6u);
}

TEST(DosCommand, RunsInTheCurrentFolderGiven) {
  test::ScratchDir dir;
  TDosCommand cmd;
  Recorder rec(cmd);
  ASSERT_TRUE(cmd.Execute("pwd", dir.path().c_str()));
  cmd.WaitForTermination();
  EXPECT_EQ(rec.lines, Strings{dir.path()});
}

TEST(DosCommand, PriorityAndDispModeReachTheChild) {
  TDosCommand cmd;
  Recorder rec(cmd);
  EXPECT_EQ(cmd.Priority(), dcpNormal);
  EXPECT_FALSE(cmd.DispMode());
  cmd.SetPriority(dcpIdle);
  cmd.SetDispMode(true);
  // The sleep lets the niceness be set before the shell starts nice; fields
  // 1 and 6 of /proc/<pid>/stat are the process and its session.
  ASSERT_TRUE(cmd.Execute("/bin/sh -c 'sleep 0.2; nice; read -r p a b c d s rest < /proc/$$/stat; "
                          "[ $p = $s ] && echo own-session'"));
  cmd.WaitForTermination();
  EXPECT_EQ(rec.lines, (Strings{"19", "own-session"}));
}

// Terminate called from inside OnOutputLine ends the shell before exit 5, and the end is reported
// as code 0.
TEST(DosCommand, TerminateFromAnEventEndsWithExitCodeZero) {
  TDosCommand cmd;
  Recorder rec(cmd);
  rec.on_line = [](TDosCommand* sender, const std::string& text) {
    if (text == "started") sender->Terminate();
  };
  ASSERT_TRUE(cmd.Execute("/bin/sh -c 'echo started; sleep 30; exit 5'"));
  cmd.WaitForTermination();
  EXPECT_EQ(rec.lines, Strings{"started"});
  EXPECT_EQ(rec.terminated_with, std::vector<std::uint32_t>{0});
  EXPECT_EQ(cmd.ExitCode(), 0u);
  EXPECT_FALSE(cmd.IsOnExecution());
  EXPECT_EQ(rec.seen_not_executing, 0);
}

TEST(DosCommand, TerminateStaysRunningUntilTheEndIsDelivered) {
  TDosCommand cmd;
  Recorder rec(cmd);
  ASSERT_TRUE(cmd.Execute("/bin/sh -c 'echo one; sleep 30'"));
  while (rec.lines.empty()) cmd.CheckSynchronize(10);
  // After Terminate the command still counts as running, and Execute stays refused, until
  // CheckSynchronize delivers the end event.
  cmd.Terminate();
  EXPECT_TRUE(cmd.IsOnExecution());
  EXPECT_FALSE(cmd.Execute("true"));
  while (cmd.IsOnExecution()) cmd.CheckSynchronize(10);
  EXPECT_EQ(rec.events.back(), "t:0");
  cmd.Terminate();  // nothing runs: no effect
  EXPECT_EQ(rec.terminated_with.size(), 1u);
}

TEST(DosCommand, EndsWithTheChildNotWithWhatItLeftRunning) {
  // The background sleep keeps the pipe open; the command still ends when
  // the shell does.
  TDosCommand cmd;
  Recorder rec(cmd);
  ASSERT_TRUE(cmd.Execute("/bin/sh -c 'sleep 300 & echo $!; exit 1'"));
  cmd.WaitForTermination();
  ASSERT_EQ(rec.lines.size(), 1u);
  EXPECT_EQ(cmd.ExitCode(), 1u);
  ::kill(static_cast<pid_t>(std::stol(rec.lines[0])), SIGKILL);
}

TEST(DosCommand, DestructionWhileRunningKillsTheChildAndFiresNothing) {
  Strings events;
  pid_t pid = 0;
  {
    TDosCommand cmd;
    Recorder rec(cmd);
    ASSERT_TRUE(cmd.Execute("/bin/sh -c 'echo $$; sleep 30'"));
    while (rec.lines.empty()) cmd.CheckSynchronize(10);
    pid = static_cast<pid_t>(std::stol(rec.lines[0]));
    // Replacing OnTerminate before destruction shows that no end event fires. ESRCH from signal 0
    // below shows that the child no longer exists.
    cmd.OnTerminate = [&events](TDosCommand*, std::uint32_t) { events.push_back("t"); };
  }
  EXPECT_TRUE(events.empty());
  errno = 0;
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST(DosCommand, DestructionWhileTheReaderWaitsForRoom) {
  // Endless output that nobody delivers: the reader fills the queue and waits.
  TDosCommand cmd;
  Recorder rec(cmd);
  // yes writes without end; after one partial delivery, destruction must still return while the
  // reader waits for room in the full queue.
  ASSERT_TRUE(cmd.Execute("yes"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  cmd.CheckSynchronize(0);
  EXPECT_FALSE(rec.lines.empty());
}

}  // namespace
