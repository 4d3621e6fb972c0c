/*
 * Tests PosixProcesses and the command-line helpers against real child processes.
 * split_command_line follows Windows quoting rules, quote_argument produces text that splits back
 * into exactly one argument, and the launch functions run programs in a given folder with CP932
 * text converted to UTF-8. wait, close and terminate act only on a process that the same object
 * launched and has not yet reaped, and give -1 once it is reaped. Children run on their own, so
 * files they write are polled for with wait_for_file.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/system.h"
#include "test_support.h"

namespace {

using platform::kNoProcess;
using platform::PosixProcesses;
using platform::process_id;
using Args = std::vector<std::string>;

// "表" in CP932: its trail byte is a backslash.
const std::string kHyo = "\x95\x5C";

// Polls up to 500 times at 10 ms, about five seconds, and gives false if the file never appears.
bool wait_for_file(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    if (std::filesystem::exists(path)) return true;
    platform::sleep_ms(10);
  }
  return false;
}

// A null or blank line gives no arguments, a quote may open in the middle of a word, and "" gives
// an empty argument. Backslashes stay literal unless a quote follows: \" gives a quote, \\" gives
// one backslash and closes the quote. Inside quotes, "" gives a literal quote, and an unclosed
// quote runs to the end of the line.
TEST(SplitCommandLine, FollowsTheWindowsRules) {
  struct Case {
    const char* line;
    Args args;
  } cases[] = {
      {nullptr, {}},
      {"  \t ", {}},
      {"/exec /s /n00000003 /f/tmp/Pa_abc", {"/exec", "/s", "/n00000003", "/f/tmp/Pa_abc"}},
      {"\"/a b/c.txt\"", {"/a b/c.txt"}},
      {"/f\"/tmp/my dir/Pa_1\"", {"/f/tmp/my dir/Pa_1"}},
      {"-n12  \"\"  x", {"-n12", "", "x"}},
      {"a\\b c\\\\d", {"a\\b", "c\\\\d"}},
      {"\"a\\\"b\"", {"a\"b"}},
      {"\"a\\\\\" b", {"a\\", "b"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"open ended", {"open ended"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::split_command_line(c.line), c.args) << (c.line ? c.line : "(null)");
  }
}

TEST(QuoteArgument, ReadsBackAsOneArgument) {
  EXPECT_EQ(platform::quote_argument("/tmp/Pa_1"), "/tmp/Pa_1");
  EXPECT_EQ(platform::quote_argument("/my dir/x"), "\"/my dir/x\"");
  // The texts cover an empty argument, blanks, an inner quote and trailing backslashes, plus kHyo,
  // whose backslash trail byte stands before a quote or at the end.
  const std::string texts[] = {"", "/my dir/x", "a\"b", "tail\\", "two\\\\\" q", "/d " + kHyo,
                               "/d " + kHyo + "\"", kHyo + " x\\"};
  for (const std::string& t : texts) {
    // quote_argument works on CP932 and split_command_line on UTF-8, so both the line and the
    // expected argument are converted.
    const std::string line = platform::cp932_to_utf8(platform::quote_argument(t));
    EXPECT_EQ(platform::split_command_line(line.c_str()), Args{platform::cp932_to_utf8(t)}) << t;
  }
}

TEST(PosixProcesses, PassesSplitArgumentsInTheWorkingFolder) {
  test::ScratchDir dir;
  PosixProcesses procs;
  // The -c script writes each positional argument to args.txt and "sh" becomes $0, so the file
  // should hold one, two words and kHyo in UTF-8.
  const std::string line = "-c \"for a in \\\"$@\\\"; do echo \\\"$a\\\"; done > args.txt\" sh one "
                           "\"two words\" " + kHyo;
  const process_id p = procs.launch("/bin/sh", line.c_str(), dir.path().c_str());
  ASSERT_NE(p, kNoProcess);
  EXPECT_EQ(procs.wait(p, 5000, {}), 0);
  EXPECT_EQ(test::read_bytes(dir.file("args.txt")), "one\ntwo words\n" + platform::cp932_to_utf8(kHyo) + "\n");
  // Reaped: the process is no longer ours.
  EXPECT_EQ(procs.wait(p, 0, {}), -1);
}

// Each given argument reaches the program as it is, one argument, whatever
// it holds: blanks, quotes, a line feed, a CP932 character.
TEST(PosixProcesses, ArgumentVectorLaunchPassesEachArgumentAsItIs) {
  test::ScratchDir dir;
  PosixProcesses procs;
  // The fourth argument looks like quoted words followed by an editor command; because launch_args
  // passes it unsplit, it shows up whole and no PWNED file is created.
  const Args args = {"-c", "printf '%s|' \"$@\" > args.txt", "sh", "x\" \"+!touch PWNED\" \"+qa!\" \".c",
                     "a b\nc", "", kHyo + "\\\""};
  const process_id p = procs.launch_args("/bin/sh", args, dir.path().c_str());
  ASSERT_NE(p, kNoProcess);
  EXPECT_EQ(procs.wait(p, 5000, {}), 0);
  EXPECT_EQ(test::read_bytes(dir.file("args.txt")),
            "x\" \"+!touch PWNED\" \"+qa!\" \".c|a b\nc||" + platform::cp932_to_utf8(kHyo) + "\\\"|");
  EXPECT_FALSE(std::filesystem::exists(dir.file("PWNED")));
  // An empty program name starts nothing.
  EXPECT_EQ(procs.launch_args("", {}, nullptr), kNoProcess);
}

TEST(PosixProcesses, ReportsWhatCannotStart) {
  test::ScratchDir dir;
  PosixProcesses procs;
  // A missing program, a missing working folder and an empty or null program name each give
  // kNoProcess.
  EXPECT_EQ(procs.launch(dir.file("missing").c_str(), "", nullptr), kNoProcess);
  EXPECT_EQ(procs.launch("/bin/true", "", dir.file("no_such_folder").c_str()), kNoProcess);
  EXPECT_EQ(procs.launch("", "", nullptr), kNoProcess);
  EXPECT_EQ(procs.launch(nullptr, "", nullptr), kNoProcess);
}

TEST(PosixProcesses, NeverSignalsWithoutAProcessOfItsOwn) {
  PosixProcesses procs;
  EXPECT_EQ(procs.wait(kNoProcess, 0, {}), -1);
  EXPECT_EQ(procs.close(kNoProcess, 0, {}), -1);
  EXPECT_EQ(procs.terminate(kNoProcess), -1);
  EXPECT_EQ(procs.terminate(-1), -1);
  EXPECT_EQ(procs.terminate(1), -1);  // init is nobody's child here
}

TEST(PosixProcesses, WaitTimesOutAndTerminateEndsTheProcess) {
  PosixProcesses procs;
  const process_id p = procs.launch("sleep", "5", nullptr);  // found through PATH
  ASSERT_NE(p, kNoProcess);
  int pumps = 0;
  // A 60 ms wait on a five-second sleep gives 1 for a timeout and calls the pump at least once
  // while waiting.
  EXPECT_EQ(procs.wait(p, 60, [&] { ++pumps; }), 1);
  EXPECT_GE(pumps, 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(procs.terminate(p), 0);
  // terminate returns well within two seconds rather than waiting out the sleep, and it reaps the
  // process, so the next wait gives -1.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(procs.wait(p, 0, {}), -1);
}

TEST(PosixProcesses, ShortProcessEndsWithinTheWait) {
  PosixProcesses procs;
  const process_id p = procs.launch("/bin/sh", "-c \"sleep 0.1\"", nullptr);
  ASSERT_NE(p, kNoProcess);
  EXPECT_EQ(procs.wait(p, 5000, {}), 0);
}

TEST(PosixProcesses, ExitStatusAndStandardErrorOfAnEndedProcess) {
  test::ScratchDir dir;
  const std::string errors = dir.file("errors.txt");
  // The stale text is longer than what the process writes, so reading back only "why\n" shows the
  // file was truncated, not overwritten in place.
  test::write_bytes(errors, "stale text, longer than what the process says\n");
  PosixProcesses procs;
  process_id p = procs.launch_logging_errors("/bin/sh", "-c \"echo why >&2; exit 3\"", nullptr, errors.c_str());
  ASSERT_NE(p, kNoProcess);
  int code = -1;
  EXPECT_EQ(procs.wait_exit(p, 5000, &code), 0);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(test::read_bytes(errors), "why\n");

  // A signal's end is 128 plus its number.
  p = procs.launch("/bin/sh", "-c \"kill -9 $$\"", nullptr);
  ASSERT_NE(p, kNoProcess);
  EXPECT_EQ(procs.wait_exit(p, 5000, &code), 0);
  // A process killed by SIGKILL is reported as 128 plus the signal number.
  EXPECT_EQ(code, 128 + SIGKILL);

  // An error file that cannot be opened starts nothing.
  EXPECT_EQ(procs.launch_logging_errors("/bin/true", "", nullptr, dir.file("none/errors.txt").c_str()), kNoProcess);
}

TEST(PosixProcesses, CloseAsksTheProcessToEnd) {
  PosixProcesses procs;
  const process_id p = procs.launch("sleep", "5", nullptr);
  ASSERT_NE(p, kNoProcess);
  const auto start = std::chrono::steady_clock::now();
  // The sleep ends on the request well inside two seconds, and close reaps it.
  EXPECT_EQ(procs.close(p, 3000, {}), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(procs.wait(p, 0, {}), -1);
}

TEST(PosixProcesses, CloseOfAProcessThatIgnoresItTimesOut) {
  test::ScratchDir dir;
  PosixProcesses procs;
  const process_id p =
      procs.launch("/bin/sh", "-c \"trap '' TERM; : > ready; exec sleep 5\"", dir.path().c_str());
  ASSERT_NE(p, kNoProcess);
  ASSERT_TRUE(wait_for_file(dir.file("ready")));
  int pumps = 0;
  // close gives 1 when the process outlasts the 80 ms wait, and the process then has to be ended
  // with terminate.
  EXPECT_EQ(procs.close(p, 80, [&] { ++pumps; }), 1);
  EXPECT_GE(pumps, 1);
  EXPECT_EQ(procs.terminate(p), 0);
}

TEST(PosixProcesses, CloseOfAnEndedProcessHasNothingToAsk) {
  PosixProcesses procs;
  const process_id p = procs.launch("/bin/true", "", nullptr);
  ASSERT_NE(p, kNoProcess);
  // The pause lets /bin/true end, so close finds nothing to ask, gives -1 and reaps the process.
  platform::sleep_ms(150);
  EXPECT_EQ(procs.close(p, 1000, {}), -1);
  EXPECT_EQ(procs.terminate(p), -1);  // reaped by the close
}

TEST(PosixProcesses, ReleasedProcessIsReapedOnceItEnds) {
  PosixProcesses procs;
  const process_id p = procs.launch("/bin/sh", "-c \"sleep 0.1\"", nullptr);
  ASSERT_NE(p, kNoProcess);
  procs.release(p);
  platform::sleep_ms(300);
  // The released process ended during the 300 ms pause, and this launch reaps it, so kill then
  // finds no such pid.
  const process_id q = procs.launch("/bin/true", "", nullptr);  // reaps what was let go of
  ASSERT_NE(q, kNoProcess);
  EXPECT_EQ(::kill(static_cast<pid_t>(p), 0), -1);
  EXPECT_EQ(procs.wait(q, 5000, {}), 0);
}

TEST(PosixProcesses, OpenDocumentHandsTheTargetWholeToTheOpener) {
  test::ScratchDir dir;
  const std::string opener = dir.file("opener.sh");
  // The script writes to a temporary name and renames it, so wait_for_file never sees half a file.
  test::write_bytes(opener, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + dir.file("opened.tmp") + "\"\nmv \"" +
                                dir.file("opened.tmp") + "\" \"" + dir.file("opened") + "\"\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  PosixProcesses procs(opener);
  // A target holding a space and kHyo reaches the opener as a single $1, converted to UTF-8.
  EXPECT_EQ(procs.open_document(("file:///a b/" + kHyo).c_str()), 0);
  ASSERT_TRUE(wait_for_file(dir.file("opened")));
  EXPECT_EQ(test::read_bytes(dir.file("opened")), "file:///a b/" + platform::cp932_to_utf8(kHyo));

  PosixProcesses missing(dir.file("no_opener"));
  // A missing opener and an empty target both give -1.
  EXPECT_EQ(missing.open_document("x"), -1);
  EXPECT_EQ(procs.open_document(""), -1);
}

}  // namespace


// A started program leads a process group of its own; closing or ending it
// ends what it started too, also after the program itself has ended.
TEST(PosixProcesses, CloseAndTerminateEndTheWholeGroup) {
  struct Case {
    const char* name;
    const char* script;  // leaves the background child's pid in "child"
    int close;           // 1: close, 0: terminate
  };
  // The first two scripts wait for the background sleep; the third exits at once, so its group
  // leader is gone before terminate runs.
  const Case cases[] = {
      {"terminate", "-c \"sleep 30 & echo $! > child.tmp; mv child.tmp child; wait\"", 0},
      {"close", "-c \"sleep 30 & echo $! > child.tmp; mv child.tmp child; wait\"", 1},
      {"terminate after the leader ended", "-c \"sleep 30 & echo $! > child.tmp; mv child.tmp child\"", 0},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir;
    PosixProcesses procs;
    const process_id p = procs.launch("/bin/sh", c.script, dir.path().c_str());
    ASSERT_NE(p, kNoProcess) << c.name;
    ASSERT_TRUE(wait_for_file(dir.file("child"))) << c.name;
    // The pid file was renamed into place, so this read never sees a partial number.
    const pid_t child = static_cast<pid_t>(std::stoi(test::read_bytes(dir.file("child"))));
    // A process group id equal to the pid shows that the launched program leads its own group.
    EXPECT_EQ(::getpgid(static_cast<pid_t>(p)), static_cast<pid_t>(p)) << c.name;
    if (c.close == 1) {
      EXPECT_EQ(procs.close(p, 3000, {}), 0) << c.name;
    } else {
      // The pause gives the third case's leader time to end before terminate is called.
      platform::sleep_ms(50);
      EXPECT_EQ(procs.terminate(p), 0) << c.name;
    }
    // The background sleep is gone as well, so the signal reached the whole group.
    EXPECT_TRUE(test::process_gone(child)) << c.name;
    EXPECT_EQ(procs.wait(p, 0, {}), -1) << c.name;
  }
}
