// The piped child process: word splitting, start failures, the shared pipe,
// exit codes, the folder, the niceness and grouping, and termination.
#include "platform/pipe_process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/system.h"
#include "test_support.h"

namespace {

using Words = std::vector<std::string>;

TEST(SplitCommandLine, SplitsLikeAShellWithoutExpansions) {
  struct Case {
    const char* line;
    Words words;
  } cases[] = {
      {"", {}},
      {" \t ", {}},
      {"a  b\tc", {"a", "b", "c"}},
      {"/bin/sh -c 'printf \"%s\\n\" $HOME'", {"/bin/sh", "-c", "printf \"%s\\n\" $HOME"}},
      {"\"a b\" c\\ d", {"a b", "c d"}},
      {"\"q\\\"x\\\\y\\n\"", {"q\"x\\y\\n"}},
      {"''  \"\"", {"", ""}},
      {"pre'mid dle'\"post\"", {"premid dlepost"}},
      {"'unclosed rest", {"unclosed rest"}},
      {"end\\", {"end"}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::split_command_line(c.line), c.words) << c.line;
}

// Runs a started child to its end, returning everything it wrote.
std::string read_all(platform::PipeProcess& p) {
  std::string out;
  char buf[100];
  for (;;) {
    int r = p.wait_readable(5000);
    if (r <= 0) break;
    long n = p.read(buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  while (p.poll_ended() == 0) platform::sleep_ms(1);
  return out;
}

std::string run(const char* command, const char* folder = nullptr, int nice_value = 0,
                bool detached = false, std::uint32_t* code = nullptr) {
  platform::PipeProcess p;
  EXPECT_EQ(p.start(command, folder, nice_value, detached, 256), 0) << command;
  std::string out = read_all(p);
  if (code) *code = p.exit_code();
  return out;
}

TEST(PipeProcess, MergesOutputAndErrorAndGivesTheExitCode) {
  std::uint32_t code = 99;
  EXPECT_EQ(run("/bin/sh -c 'printf a; printf b >&2; printf c; exit 3'", nullptr, 0, false, &code), "abc");
  EXPECT_EQ(code, 3u);
  // A signal that ends the child gives 128 plus its number.
  run("/bin/sh -c 'kill -TERM $$'", nullptr, 0, false, &code);
  EXPECT_EQ(code, 128u + SIGTERM);
  // Standard input is empty: cat ends at once.
  EXPECT_EQ(run("cat", nullptr, 0, false, &code), "");
  EXPECT_EQ(code, 0u);
}

TEST(PipeProcess, LongOutputThroughTheSmallPipe) {
  std::string out = run("/bin/sh -c 'i=0; while [ $i -lt 3000 ]; do echo line$i; i=$((i+1)); done'");
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3000);
  EXPECT_EQ(out.substr(out.size() - 9), "line2999\n");
}

TEST(PipeProcess, FailsToStartWithoutLeavingAnythingOpen) {
  test::ScratchDir dir;
  platform::PipeProcess a, b, c;
  EXPECT_EQ(a.start("", nullptr, 0, false, 256), -1);
  EXPECT_EQ(b.start("/no/such/program", nullptr, 0, false, 256), -1);
  EXPECT_EQ(c.start("pwd", dir.file("missing").c_str(), 0, false, 256), -1);
  for (platform::PipeProcess* p : {&a, &b, &c}) {
    EXPECT_EQ(p->pid(), 0);
    EXPECT_EQ(p->wait_readable(0), -1);
    EXPECT_EQ(p->poll_ended(), 0);
  }
  platform::PipeProcess twice;
  ASSERT_EQ(twice.start("true", nullptr, 0, false, 256), 0);
  EXPECT_EQ(twice.start("true", nullptr, 0, false, 256), -1);
}

TEST(PipeProcess, RunsInTheGivenFolderWithACp932CommandLine) {
  test::ScratchDir dir;
  EXPECT_EQ(run("pwd", dir.path().c_str()), dir.path() + "\n");
  // The CP932 bytes of "nihon" reach the child as UTF-8.
  EXPECT_EQ(run("printf '%s' '\x93\xfa\x96\x7b'"), "\xe6\x97\xa5\xe6\x9c\xac");
}

TEST(PipeProcess, AppliesTheNicenessAndTheGrouping) {
  // The sleep lets the niceness be set before the shell starts nice.
  EXPECT_EQ(run("/bin/sh -c 'sleep 0.2; nice'", nullptr, 19), "19\n");
  // Fields 5 and 6 of /proc/<pid>/stat: process group and session.
  const char* ids = "/bin/sh -c 'read -r a b c d g s rest < /proc/$$/stat; echo $$ $g $s'";
  std::string own_session = std::to_string(::getsid(0));
  std::string grouped = run(ids, nullptr, 0, false);
  std::string pid = grouped.substr(0, grouped.find(' '));
  EXPECT_EQ(grouped, pid + " " + pid + " " + own_session + "\n");
  std::string detached = run(ids, nullptr, 0, true);
  pid = detached.substr(0, detached.find(' '));
  EXPECT_EQ(detached, pid + " " + pid + " " + pid + "\n");
}

TEST(PipeProcess, TerminateKillsTheGroupAndRecordsTheCode) {
  platform::PipeProcess p;
  ASSERT_EQ(p.start("/bin/sh -c 'sleep 30 & echo started; sleep 30; exit 5'", nullptr, 0, false, 256), 0);
  std::string out;
  char buf[16];
  while (out.size() < 8 && p.wait_readable(5000) == 1) {
    long n = p.read(buf, 8 - out.size());
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(out, "started\n");
  EXPECT_EQ(p.poll_ended(), 0);
  p.terminate(7);
  EXPECT_EQ(p.poll_ended(), 1);
  EXPECT_EQ(p.exit_code(), 7u);
  EXPECT_EQ(::kill(p.pid(), 0), -1);
  // The background sleep died too: every writer is gone, so the pipe ends
  // long before that sleep would have.
  ASSERT_EQ(p.wait_readable(20000), 1);
  EXPECT_EQ(p.available(), 0);
  EXPECT_EQ(p.read(buf, sizeof buf), 0);
  p.terminate(9);  // ended already: no effect
  EXPECT_EQ(p.exit_code(), 7u);
}

TEST(PipeProcess, TerminateKeepsTheCodeOfAChildThatEndedFirst) {
  platform::PipeProcess p;
  ASSERT_EQ(p.start("/bin/sh -c 'exit 4'", nullptr, 0, false, 256), 0);
  // Wait for the end without reaping it, then terminate.
  siginfo_t info;
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(p.pid()), &info, WEXITED | WNOWAIT), 0);
  p.terminate(0);
  EXPECT_EQ(p.exit_code(), 4u);
}

TEST(PipeProcess, DestructionKillsARunningChild) {
  pid_t pid;
  {
    platform::PipeProcess p;
    ASSERT_EQ(p.start("sleep 30", nullptr, 0, false, 256), 0);
    pid = p.pid();
  }
  errno = 0;
  EXPECT_EQ(::kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

}  // namespace
