/*
 * Tests building the tool's command lines and launching, waiting for, closing and ending it. Most
 * tests run over a fake process layer that records launches, close requests, waits, releases and
 * terminations. g_pavl_process holds the running tool's id, or kNoProcess once it is forgotten.
 * The PavlLaunchReal tests use a shell script in the program folder as the tool, to check the
 * working folder, arguments and ending of child processes.
 */
#include "results/pavl_launch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "fake_processes.h"
#include "platform/system.h"
#include "results/handoff_fixture.h"

namespace {

using Fake = test::FakeProcesses;

class PavlLaunch : public test::HandoffFixture {
 protected:
  void SetUp() override {
    HandoffFixture::SetUp();
    // A fixed data file name lets each expected command line spell it out.
    std::strcpy(g_pavl_data_name, "/tmp/Pa_abc123");
  }
};

// "/ml " leads under ml mode, and shift adds "/r". Batch lines add "/s", the row number
// zero-padded to eight digits, and "/p" only for a non-empty, non-null stamp, so 12345678 fills
// all eight digits.
TEST_F(PavlLaunch, CommandLinesOfEveryMode) {
  struct Case {
    int ml, shift;
    const char* visible;
  } cases[] = {
      {0, 0, "/exec /f/tmp/Pa_abc123"},
      {0, 1, "/exec /r /f/tmp/Pa_abc123"},
      {1, 0, "/ml /exec /f/tmp/Pa_abc123"},
      {1, 1, "/ml /exec /r /f/tmp/Pa_abc123"},
  };
  for (const Case& c : cases) {
    g_ml_mode = static_cast<std::int16_t>(c.ml);
    EXPECT_EQ(pavl_command_line(c.shift), c.visible);
  }
  g_ml_mode = 0;
  EXPECT_EQ(pavl_batch_command_line(3, "20240301_090507"), "/exec /s /n00000003 /p20240301_090507 /f/tmp/Pa_abc123");
  EXPECT_EQ(pavl_batch_command_line(12345678, ""), "/exec /s /n12345678 /f/tmp/Pa_abc123");
  EXPECT_EQ(pavl_batch_command_line(7, nullptr), "/exec /s /n00000007 /f/tmp/Pa_abc123");
  g_ml_mode = 1;
  EXPECT_EQ(pavl_batch_command_line(7, "x"), "/ml /exec /s /n00000007 /px /f/tmp/Pa_abc123");
  EXPECT_EQ(pavl_batch_command_line(7, ""), "/ml /exec /s /n00000007 /f/tmp/Pa_abc123");
}

// A name with blanks is quoted after "/f", so splitting gives one argument without the quotes. An
// empty name leaves a bare "/f".
TEST_F(PavlLaunch, DataFileNameWithBlanksStaysOneArgument) {
  std::strcpy(g_pavl_data_name, "/tmp/my temp/Pa_1");
  EXPECT_EQ(pavl_command_line(0), "/exec /f\"/tmp/my temp/Pa_1\"");
  EXPECT_EQ(platform::split_command_line(pavl_command_line(0).c_str()).back(), "/f/tmp/my temp/Pa_1");
  g_pavl_data_name[0] = '\0';
  EXPECT_EQ(pavl_command_line(0), "/exec /f");
}

// The tool is started from the program folder with that folder as its working folder.
TEST_F(PavlLaunch, VisibleLaunchClosesTheEarlierToolFirst) {
  Fake fake;
  EXPECT_EQ(pavl_launch(0), 0);
  ASSERT_EQ(fake.launches.size(), 1u);
  EXPECT_EQ(fake.launches[0].program, scratch_.path() + "/zoridudevo");
  EXPECT_EQ(fake.launches[0].folder, scratch_.path());
  EXPECT_TRUE(fake.closes.empty());  // nothing was running
  const platform::process_id first = g_pavl_process;
  EXPECT_NE(first, platform::kNoProcess);
  EXPECT_TRUE(fake.waits.empty());  // the visible launch does not wait

  // With close_result 0 the earlier tool closes within kPavlCloseWaitMs, so it is released rather
  // than terminated before the shifted launch.
  fake.close_result = 0;
  int pumps = 0;
  EXPECT_EQ(pavl_launch(1, [&] { ++pumps; }), 0);
  ASSERT_EQ(fake.closes.size(), 1u);
  EXPECT_EQ(fake.closes[0], std::make_pair(first, kPavlCloseWaitMs));
  EXPECT_EQ(fake.released, std::vector<platform::process_id>{first});
  EXPECT_TRUE(fake.terminated.empty());
  EXPECT_EQ(fake.launches[1].command_line, "/exec /r /f/tmp/Pa_abc123");
  EXPECT_NE(g_pavl_process, first);
}

// Under ml mode no close is asked: the earlier process is terminated outright.
TEST_F(PavlLaunch, UnderMlTheEarlierToolIsEndedAtOnce) {
  Fake fake;
  g_ml_mode = 1;
  pavl_launch(0);
  const platform::process_id first = g_pavl_process;
  pavl_launch(0);
  EXPECT_EQ(fake.terminated, std::vector<platform::process_id>{first});
  EXPECT_TRUE(fake.closes.empty());
  EXPECT_EQ(fake.launches[1].command_line, "/ml /exec /f/tmp/Pa_abc123");
}

// When both launches fail to start, no id is kept, and the batch row returns 0 without waiting.
TEST_F(PavlLaunch, ToolThatDoesNotStartIsForgotten) {
  Fake fake;
  fake.outcomes = {Fake::kFailsToStart, Fake::kFailsToStart};
  EXPECT_EQ(pavl_launch(0), 0);
  EXPECT_EQ(g_pavl_process, platform::kNoProcess);
  EXPECT_EQ(pavl_launch_wait(1, ""), 0);  // a row whose tool did not start counts as done
  EXPECT_TRUE(fake.waits.empty());
}

TEST_F(PavlLaunch, BatchRowIsWaitedForThenLetGo) {
  Fake fake;
  int pumps = 0;
  // The wait runs before any pump; one pump follows it, and the finished tool is released and
  // forgotten.
  fake.on_wait = [&](platform::process_id) { EXPECT_EQ(pumps, 0); };  // no pumping during the wait
  EXPECT_EQ(pavl_launch_wait(3, "sub", [&] { ++pumps; }), 0);
  ASSERT_EQ(fake.waits.size(), 1u);
  EXPECT_EQ(fake.waits[0].second, kPavlWaitMs);
  EXPECT_EQ(pumps, 1);
  EXPECT_EQ(fake.launches[0].command_line, "/exec /s /n00000003 /psub /f/tmp/Pa_abc123");
  EXPECT_EQ(fake.released, std::vector<platform::process_id>{fake.launches[0].id});
  EXPECT_TRUE(fake.terminated.empty());
  EXPECT_EQ(g_pavl_process, platform::kNoProcess);
}

// A tool that outlives the 25 ms limit set here makes the row return -1 and is terminated.
TEST_F(PavlLaunch, BatchRowPastTheLimitIsEnded) {
  Fake fake;
  fake.outcomes = {Fake::kRunsOn};
  pavl_set_wait_limit(25);
  EXPECT_EQ(pavl_launch_wait(1, ""), -1);
  EXPECT_EQ(fake.waits[0].second, 25);
  EXPECT_EQ(fake.terminated, std::vector<platform::process_id>{fake.launches[0].id});
  EXPECT_EQ(g_pavl_process, platform::kNoProcess);
}

// With no tool running, both calls return 0 and touch no process.
TEST_F(PavlLaunch, CloseAndTerminateForgetTheTool) {
  Fake fake;
  EXPECT_EQ(pavl_close(), 0);
  EXPECT_EQ(pavl_terminate(), 0);
  EXPECT_TRUE(fake.closes.empty());
  EXPECT_TRUE(fake.terminated.empty());

  pavl_launch(0);
  const platform::process_id p = g_pavl_process;
  EXPECT_EQ(pavl_terminate(), 0);
  EXPECT_EQ(fake.terminated, std::vector<platform::process_id>{p});
  EXPECT_EQ(g_pavl_process, platform::kNoProcess);
}

// The file is written without execute permission, yet counts as present once it exists.
TEST_F(PavlLaunch, ToolIsPresentWhenItsFileReads) {
  EXPECT_EQ(pavl_tool_present(), 0);
  test::write_bytes(scratch_.file("zoridudevo"), "#!/bin/sh\n");
  EXPECT_EQ(pavl_tool_present(), 1);
}

// The real process layer with a stand-in tool: a script in the program
// folder that records its arguments and working folder.
class PavlLaunchReal : public PavlLaunch {
 protected:
  // Gives the owner execute permission so the script can be run as the tool.
  void tool(const std::string& body) {
    const std::string path = scratch_.file("zoridudevo");
    test::write_bytes(path, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
};

TEST_F(PavlLaunchReal, BatchRowRunsTheToolInTheProgramFolder) {
  // args.txt is a relative path, so finding it in the scratch folder shows the tool ran there.
  tool("echo \"$@\" > args.txt\n");
  EXPECT_EQ(pavl_launch_wait(7, "20240301_090507"), 0);
  EXPECT_EQ(test::read_bytes(scratch_.file("args.txt")), "/exec /s /n00000007 /p20240301_090507 /f/tmp/Pa_abc123\n");
  EXPECT_EQ(g_pavl_process, platform::kNoProcess);
}


TEST_F(PavlLaunchReal, ToolPastTheLimitIsKilledWithWhatItStarted) {
  // The script records its background child's id through a rename, so child.txt appears whole, and
  // then records its own id. Ending within 3 seconds despite the 30-second sleep, with both ids
  // gone, shows the kill reaches what the tool started.
  tool("sleep 30 &\necho $! > child.tmp\nmv child.tmp child.txt\necho $$ > pid.txt\nwait\n");
  pavl_set_wait_limit(300);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(pavl_launch_wait(1, ""), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  const pid_t pid = std::stoi(test::read_bytes(scratch_.file("pid.txt")));
  EXPECT_EQ(::kill(pid, 0), -1);  // ended and reaped
  EXPECT_TRUE(test::process_gone(std::stoi(test::read_bytes(scratch_.file("child.txt")))));
}

// The tool sleeps in its own process. After the second launch, kill with signal 0 fails for the
// first id, so it ended and was reaped before the new start.
TEST_F(PavlLaunchReal, VisibleToolIsAskedToCloseBeforeTheNextLaunch) {
  tool("exec sleep 5\n");
  pavl_launch(0);
  const platform::process_id first = g_pavl_process;
  ASSERT_NE(first, platform::kNoProcess);
  pavl_launch(0);
  EXPECT_EQ(::kill(static_cast<pid_t>(first), 0), -1);
  EXPECT_EQ(pavl_terminate(), 0);
}

}  // namespace
