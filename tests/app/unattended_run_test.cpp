// The program as a script runs it on a machine without a display: the real
// executable, started with the display variables unset, in a program folder
// of its own (its settings and definitions beside it). Every run must end; its
// exit status and standard error say how it went.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/single_instance.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

struct Ended {
  int status = -1;  // the exit status, -1 when killed or not ended in time
  std::string err;  // standard error
};

class UnattendedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    base_ = fs::current_path() / "app_test_runs" / info->name();
    fs::remove_all(base_);
    for (const char* sub : {"prog", "runtime", "home", "out", "new", "old"}) fs::create_directories(base_ / sub);
    fs::permissions(base_ / "runtime", fs::perms::owner_all);
    // The executable is linked (or copied) so that its program folder is this
    // test's own.
    for (const auto& e : fs::directory_iterator(MIRTO_STAGE_DIR)) {
      const std::string ext = e.path().extension().string();
      const fs::path to = base_ / "prog" / e.path().filename();
      if (e.path().filename() == "mirtolumo") {
        std::error_code ec;
        fs::create_hard_link(e.path(), to, ec);
        if (ec) fs::copy_file(e.path(), to);
      } else if (ext == ".edt" || ext == ".oza") {
        fs::copy_file(e.path(), to);
      }
    }
    fs::copy_file(fs::path(MIRTO_SOURCE_DIR) / "lang" / "duzizavi.dat", base_ / "prog" / "duzizavi.dat");
    // In a sanitizer build, what fontconfig keeps until the process ends is
    // no leak of the program's.
    test::write_bytes(path("lsan.supp"), "leak:libfontconfig\n");
    test::write_bytes(path("new/main.c"), "int main(void)\n{\n  /* start */\n  return run(1);\n}\n");
    test::write_bytes(path("new/util.c"), "int run(int n)\n{\n  return n + 1;\n}\n");
    test::write_bytes(path("old/main.c"), "int main(void)\n{\n  return run(0);\n}\n");
  }
  void TearDown() override { fs::remove_all(base_); }

  std::string path(const std::string& name) const { return (base_ / name).string(); }

  // An auto-execution file that compares new with old into the result
  // folder, after the lines first.
  std::string lmc(const std::string& first, const std::string& out = "") const {
    return lmc_file(first + "[AFTPATH]\r\n" + path("new") + "\r\n[BFRPATH]\r\n" + path("old") +
                    "\r\n[EXEMODE]\r\n1\r\n[RSLPATH]\r\n" + (out.empty() ? path("out") : out) + "\r\n");
  }
  std::string lmc_file(const std::string& text) const {
    const std::string file = path("run" + std::to_string(++lmc_count_) + ".lmc");
    test::write_bytes(file, text);
    return file;
  }

  std::vector<std::string> reports() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(base_ / "out")) names.push_back(e.path().filename().string());
    return names;
  }

  // Runs the program with the parameters and waits for it to end (30 s at
  // most). runtime_folder: XDG_RUNTIME_DIR is this test's folder, else unset.
  Ended run(const std::vector<std::string>& params, bool runtime_folder = true, rlim_t file_size = RLIM_INFINITY) {
    const std::string err_file = path("stderr.txt");
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TEMP", "XDG_RUNTIME_DIR"})
        ::unsetenv(name);
      if (runtime_folder) ::setenv("XDG_RUNTIME_DIR", path("runtime").c_str(), 1);
      ::setenv("HOME", path("home").c_str(), 1);
      ::setenv("LSAN_OPTIONS", ("print_suppressions=0:suppressions=" + path("lsan.supp")).c_str(), 1);
      const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(err, 2);
      ::dup2(null, 1);
      if (user_ != 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(user_, user_, user_) != 0 ||
                         ::setresuid(user_, user_, user_) != 0))
        ::_exit(126);
      if (file_size != RLIM_INFINITY) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit lim{file_size, file_size};
        ::setrlimit(RLIMIT_FSIZE, &lim);
      }
      const std::string exe = path("prog/mirtolumo");
      std::vector<char*> argv{const_cast<char*>(exe.c_str())};
      for (const std::string& p : params) argv.push_back(const_cast<char*>(p.c_str()));
      argv.push_back(nullptr);
      ::execv(exe.c_str(), argv.data());
      ::_exit(127);
    }
    Ended ended;
    const int wstatus = test::wait_child(pid, 30, "the program");
    if (WIFEXITED(wstatus)) ended.status = WEXITSTATUS(wstatus);
    ended.err = test::read_bytes(err_file);
    return ended;
  }

  // Runs the program as an ordinary user from here on: as itself when the
  // test does not run as root, else as a throw-away user, for whom the test's
  // folders move to a fresh folder in /tmp (the build tree may lie where
  // that user cannot go) and are made its own.
  void run_as_ordinary_user() {
    if (::geteuid() != 0) return;
    user_ = 65534;
    char tmp[] = "/tmp/mirto-app-XXXXXX";
    ASSERT_NE(::mkdtemp(tmp), nullptr);
    const fs::path moved = tmp;
    fs::copy(base_, moved, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    fs::remove_all(base_);
    base_ = moved;
    ASSERT_EQ(::chown(base_.c_str(), user_, user_), 0);
    for (const auto& e : fs::recursive_directory_iterator(base_))
      ASSERT_EQ(::lchown(e.path().c_str(), user_, user_), 0) << e.path();
  }

  fs::path base_;
  mutable int lmc_count_ = 0;
  uid_t user_ = 0;  // not 0: the user the program runs as
};

// The lines expected on standard error, in this order.
void expect_lines(const std::string& err, const std::vector<std::string>& lines) {
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = err.find(line, at);
    EXPECT_NE(found, std::string::npos) << "missing \"" << line << "\" in:\n" << err;
    if (found != std::string::npos) at = found;
  }
}

TEST_F(UnattendedRun, ARunThatSavesItsReportEndsWithZeroAndSaysNothing) {
  // A fresh root shell: no runtime folder ("/ml" keeps the lock out of the
  // shared temporary folder).
  const Ended ended = run({"/ns", "/ml", "/a" + lmc("[RSLMODE]\r\n1\r\n")}, false);
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.err, "");
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(fs::path(reports()[0]).extension(), ".html");
}

TEST_F(UnattendedRun, ARunThatFailsEndsWithTwoAndItsReason) {
  const std::string quiet = "[MSGMODE]\r\n1\r\n";
  // A result folder of 503 bytes: no report name fits beside it.
  fs::path deep = base_ / "deep";
  while (deep.string().size() < 440) deep /= std::string(50, 'd');
  deep /= std::string(503 - deep.string().size() - 1, 'e');
  fs::create_directories(deep);
  const struct {
    const char* name;
    std::vector<std::string> params;
    std::vector<std::string> lines;  // on standard error, in this order
  } cases[] = {
      {"missing result folder",
       {"/a" + lmc("", path("missing"))},
       {"Mirto-lumo!: Unable to save the file.\n", "Mirto-lumo!: Executed process was aborted.\n",
        "Mirto-lumo!: the unattended run failed: the result folder is missing or no folder: "}},
      {"missing result folder, silent",
       {"/a" + lmc(quiet, path("missing"))},
       {"Mirto-lumo!: the unattended run failed: the result folder is missing or no folder: "}},
      {"report type out of range",
       {"/a" + lmc(quiet + "[RSLMODE]\r\n11\r\n")},
       {"Mirto-lumo!: the unattended run failed: [RSLMODE] names no report type (0 to 10)\n"}},
      {"nothing registered",
       {"/a" + lmc_file(quiet + "[AFTPATH]\r\n" + path("none") + "\r\n[EXEMODE]\r\n2\r\n[RSLPATH]\r\n" +
                         path("out") + "\r\n")},
       {"Mirto-lumo!: the unattended run failed: Unable to count number of steps as no file after change.\n"}},
      {"no such file", {"/a" + path("none.lmc")}, {"the auto-execution file cannot be opened: "}},
      {"missing settings file",
       {"/a" + lmc(quiet + "[SYSPATH]\r\n" + path("none.dat") + "\r\n")},
       {"Mirto-lumo!: the unattended run failed: the settings file [SYSPATH] is missing, empty or not a "
        "settings file: "}},
      {"empty settings file",
       {"/a" + lmc(quiet + "[SYSPATH]\r\n" + path("lsan.supp") + "\r\n")},
       {"the settings file [SYSPATH] is missing, empty or not a settings file: "}},
      {"a blank after /a names no file", {"/a", lmc("")}, {"no auto-execution file to run"}},
      // The save's own reason.
      {"too long a report name",
       {"/a" + lmc("[RSLNAME]\r\n" + std::string(250, 'n') + "\r\n")},
       {"Mirto-lumo!: Unable to save the file.\n" + path("out/" + std::string(250, 'n')),
        ": File name too long\n",
        "the unattended run failed: the report could not be written into the result folder " + path("out") +
            " (File name too long)\n"}},
      {"no room for a report name",
       {"/a" + lmc(quiet, deep.string())},
       {"the unattended run failed: the result folder leaves no room for a report's name in 521 bytes: " +
        deep.string() + "\n"}},
      // A path value that is empty or too long for its key: nothing runs,
      // so nothing is written into "/" or without its keywords.
      {"empty result folder",
       {"/a" + lmc_file(quiet + "[AFTPATH]\r\n" + path("new") + "\r\n[EXEMODE]\r\n2\r\n[RSLPATH]\r\n\r\n")},
       {"the unattended run failed: [RSLPATH] is empty\n"}},
      {"result folder at the end of the file",
       {"/a" + lmc_file(quiet + "[AFTPATH]\r\n" + path("new") + "\r\n[EXEMODE]\r\n2\r\n[RSLPATH]\r\n")},
       {"the unattended run failed: [RSLPATH] is empty\n"}},
      {"too long a result folder",
       {"/a" + lmc(quiet, "/" + std::string(503, 'r'))},
       {"the unattended run failed: [RSLPATH] is longer than 503 bytes\n"}},
      {"too long a keyword file and an empty settings file, shown",
       {"/a" + lmc("[SYSPATH]\r\n\r\n[SCHMODE]\r\n1\r\n[SCHPATH]\r\n/" + std::string(558, 'k') + "\r\n")},
       {"Mirto-lumo!: [SYSPATH] is empty; [SCHPATH] is longer than 521 bytes\n",
        "the unattended run failed: [SYSPATH] is empty; [SCHPATH] is longer than 521 bytes\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> params{"/ns"};
    params.insert(params.end(), c.params.begin(), c.params.end());
    const Ended ended = run(params);
    EXPECT_EQ(ended.status, 2);
    std::size_t at = 0;
    for (const std::string& line : c.lines) {
      const std::size_t found = ended.err.find(line, at);
      EXPECT_NE(found, std::string::npos) << "missing \"" << line << "\" in:\n" << ended.err;
      if (found != std::string::npos) at = found;
    }
    if (std::string(c.name).find("silent") != std::string::npos) {
      EXPECT_EQ(ended.err.find("Unable to save the file."), std::string::npos);
    }
    EXPECT_TRUE(reports().empty());
  }
}

TEST_F(UnattendedRun, BoxesOfTheStartAndTheExitAreAnsweredAndTheRunGoesOn) {
  // A settings file that does not load: its box is answered, the run loads
  // the settings that the auto-execution file names and saves its report.
  fs::copy_file(path("prog/duzizavi.dat"), path("good.dat"));
  test::write_bytes(path("prog/duzizavi.dat"), "garbage\r\n");
  Ended ended = run({"/ns", "/a" + lmc("[SYSPATH]\r\n" + path("good.dat") + "\r\n")});
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.err, "Mirto-lumo!: System file is invalid.\n" + path("prog/duzizavi.dat") + "\n");
  ASSERT_EQ(reports().size(), 1u);
  // The settings file that did not load is the user's: switching to another
  // one does not save over it.
  EXPECT_EQ(test::read_bytes(path("prog/duzizavi.dat")), "garbage\r\n");

  // A settings file that cannot be written at exit, even in a silent run: the
  // report is saved, the settings are not. The report's size depends on the
  // length of the test's folder: the limit lets the same report through.
  const auto report_size = fs::file_size(base_ / "out" / reports()[0]);
  const auto limit = report_size + 64;
  ASSERT_LT(limit, fs::file_size(path("good.dat")));
  fs::copy_file(path("good.dat"), path("prog/duzizavi.dat"), fs::copy_options::overwrite_existing);
  fs::remove_all(base_ / "out");
  fs::create_directories(base_ / "out");
  ended = run({"/ns", "/a" + lmc("[MSGMODE]\r\n1\r\n")}, true, limit);
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.err, "Mirto-lumo!: Unable to save system data as lack of disk space.\n" + path("prog/duzizavi.dat") +
                           ": File too large\n");
  EXPECT_EQ(reports().size(), 1u);
}

// A tree with links to "/" and to ".." counts its own files only; the
// links, a pipe and a name with a carriage return are named on standard
// error. None of them is a failure of the run.
TEST_F(UnattendedRun, LinksOutOfTheTreeAreNotWalkedAndWhatIsLeftOutIsNamed) {
  fs::create_directory_symlink("/", base_ / "new" / "root");
  fs::create_directory_symlink("..", base_ / "new" / "up");
  ASSERT_EQ(::mkfifo(path("new/pipe.c").c_str(), 0600), 0);
  test::write_bytes(path("new/cr\r.c"), "int cr;\n");
  const Ended ended = run({"/ns", "/a" + lmc_file("[MSGMODE]\r\n1\r\n[AFTPATH]\r\n" + path("new") +
                                                   "\r\n[EXEMODE]\r\n2\r\n[RSLMODE]\r\n4\r\n[RSLPATH]\r\n" +
                                                   path("out") + "\r\n")});
  EXPECT_EQ(ended.status, 0) << ended.err;
  for (const std::string& line : {"left out: " + path("new/cr\\r.c") + " (a name the program cannot hold",
                                 "left out: " + path("new/pipe.c") + " (not a regular file",
                                 "left out: " + path("new/root") + " (a symbolic link to a folder, not followed)",
                                 "left out: " + path("new/up") + " (a symbolic link to a folder, not followed)"})
    EXPECT_NE(ended.err.find(line), std::string::npos) << line << " in:\n" << ended.err;
  ASSERT_EQ(reports().size(), 1u);
  const std::string report = test::read_bytes(path("out/" + reports()[0]));
  EXPECT_NE(report.find("util.c"), std::string::npos) << report;
  // Nothing was counted through either link (the test's own folders may
  // hold "root/" or "up/" anywhere in their path).
  EXPECT_EQ(report.find(path("new/up/")), std::string::npos) << report;
  EXPECT_EQ(report.find(path("new/root/")), std::string::npos) << report;
}

// Files and folders the user may not read are named, and the run that could
// not read all it was given fails, although it saves what it counted.
TEST_F(UnattendedRun, UnreadableFilesAreNamedAndTheRunEndsWithTwo) {
  test::write_bytes(path("new/locked/inner.c"), "int inner;\n");
  test::write_bytes(path("new/secret.c"), "int secret;\n");
  run_as_ordinary_user();
  fs::permissions(base_ / "new" / "secret.c", fs::perms::none);
  fs::permissions(base_ / "new" / "locked", fs::perms::none);
  const Ended ended = run({"/ns", "/a" + lmc_file("[MSGMODE]\r\n1\r\n[AFTPATH]\r\n" + path("new") +
                                                   "\r\n[EXEMODE]\r\n2\r\n[RSLMODE]\r\n4\r\n[RSLPATH]\r\n" +
                                                   path("out") + "\r\n")});
  fs::permissions(base_ / "new" / "locked", fs::perms::owner_all);
  EXPECT_EQ(ended.status, 2);
  for (const std::string& line : {"left out: " + path("new/secret.c") + " (cannot be read)",
                                 "left out: " + path("new/locked") + " (cannot be read)"})
    EXPECT_NE(ended.err.find(line), std::string::npos) << line << " in:\n" << ended.err;
  expect_lines(ended.err, {"left out: ", "the unattended run failed: 2 listed file(s) or folder(s) could not be read"});
  EXPECT_EQ(reports().size(), 1u);
}

// What an auto-execution file lists but the run cannot count is named, on
// standard error and in the log, and fails the run, which still saves what
// it counted: a path that does not exist, one longer than the program's path
// buffer, and a file too large to count. An empty path line names nothing.
TEST_F(UnattendedRun, ListedPathsThatCannotBeCountedAreNamedAndTheRunEndsWithTwo) {
  test::write_bytes(path("prog/duzizavi.dat"), test::read_bytes(path("prog/duzizavi.dat")) + "[LOGMODE]\r\n1\r\n");
  fs::path deep = base_ / "deep";
  while (deep.string().size() < 541) deep /= std::string(60, 'd');
  test::write_bytes((deep / "long.c").string(), "int x;\n");
  test::write_bytes(path("new/big.c"), "");
  fs::resize_file(base_ / "new" / "big.c", std::uintmax_t{2} << 30);
  const std::string long_file = (deep / "long.c").string();
  const Ended ended = run({"/ns", "/a" + lmc_file("[MSGMODE]\r\n1\r\n[AFTPATH]\r\n" + long_file + "\r\n" +
                                                   path("new") + "\r\n\r\n" + path("typo") +
                                                   "\r\n[EXEMODE]\r\n2\r\n[RSLPATH]\r\n" + path("out") + "\r\n")});
  EXPECT_EQ(ended.status, 2);
  const std::string named[] = {"left out: " + path("typo") + " (does not exist)",
                               "left out: " + long_file + " (a path longer than the program can hold (521 bytes))",
                               "left out: " + path("new/big.c") + " (larger than the program can count)"};
  const std::string log = test::read_bytes(path("prog/mirtolumo.log"));
  for (const std::string& line : named) {
    EXPECT_NE(ended.err.find(line), std::string::npos) << line << " in:\n" << ended.err;
    const std::string logged = line.substr(line.find('/'), line.find(" (") - line.find('/'));
    EXPECT_NE(log.find(logged), std::string::npos) << logged << " in:\n" << log;
  }
  expect_lines(ended.err, {"left out: ", "the unattended run failed: 3 listed file(s) or folder(s) could not be read"});
  EXPECT_EQ(ended.err.find("left out:  ("), std::string::npos) << ended.err;
  ASSERT_EQ(reports().size(), 1u);
  const std::string report = test::read_bytes(path("out/" + reports()[0]));
  EXPECT_NE(report.find("util.c"), std::string::npos) << report;
  EXPECT_EQ(report.find("big.c"), std::string::npos) << report;
}

// An auto-execution file that a Linux editor saved in UTF-8 names a folder
// and a report name beyond ASCII; both are taken as written.
TEST_F(UnattendedRun, AUTF8AutoExecutionFileNamesNonASCIIFoldersAndNames) {
  const std::string folder = path("\u30bd\u30fc\u30b9");
  test::write_bytes(folder + "/main.c", "int main(void) { return 0; }\n");
  const Ended ended = run({"/ns", "/a" + lmc_file("[MSGMODE]\r\n1\r\n[AFTPATH]\r\n" + folder +
                                                   "\r\n[EXEMODE]\r\n2\r\n[RSLNAME]\r\n\u304b\u306a_\r\n[RSLPATH]\r\n" +
                                                   path("out") + "\r\n")});
  EXPECT_EQ(ended.status, 0) << ended.err;
  EXPECT_EQ(ended.err, "");
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].rfind("\u304b\u306a_", 0), 0u) << reports()[0];
  EXPECT_NE(test::read_bytes(path("out/" + reports()[0])).find("main.c"), std::string::npos);
}

// A lock that cannot be trusted guards nothing: the program says so, on
// standard error and in the log, and runs on unguarded.
TEST_F(UnattendedRun, AnUntrustedLockIsReportedAndTheRunGoesOn) {
  test::write_bytes(path("prog/duzizavi.dat"), test::read_bytes(path("prog/duzizavi.dat")) + "[LOGMODE]\r\n1\r\n");
  const std::string lock = path("runtime/mirtolumo.lock");
  const struct {
    const char* name;
    std::function<void()> make;
    const char* why;
  } cases[] = {
      {"a symbolic link", [&] { fs::create_symlink(path("runtime/elsewhere"), lock); }, " is a symbolic link"},
      {"open to others",
       [&] {
         test::write_bytes(lock, "");
         fs::permissions(lock, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_write);
       },
       " may be written by other users"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(lock);
    c.make();
    const Ended ended = run({"/ns", "/a" + lmc("[MSGMODE]\r\n1\r\n")});
    EXPECT_EQ(ended.status, 0);
    const std::string line = "running without the single-instance guard: the lock file " + lock + c.why;
    EXPECT_EQ(ended.err, "Mirto-lumo!: " + line + "\n");
    EXPECT_NE(test::read_bytes(path("prog/mirtolumo.log")).find(line), std::string::npos);
    fs::remove(path("prog/mirtolumo.log"));
    EXPECT_FALSE(fs::exists(path("runtime/elsewhere")));
  }
  EXPECT_EQ(reports().size(), 2u);
}

// A definition file that fails to load stays registered when the settings
// are saved at exit, so that once mended its files count again.
TEST_F(UnattendedRun, ADamagedDefinitionMendedBetweenTwoRunsCountsAgain) {
  const std::string good = test::read_bytes(path("prog/c.edt"));
  test::write_bytes(path("prog/c.edt"), "[EXTNAME]\r\nc\r\n[COMMENT]\r\n1\r\n0\r\n");
  Ended ended = run({"/ns", "/a" + lmc("")});
  EXPECT_NE(ended.err.find("Mirto-lumo!: A part of extension information file is invalid.\n" + path("prog/c.edt") +
                           ": the file ends inside [COMMENT] (after line 5)\n"),
            std::string::npos)
      << ended.err;
  EXPECT_EQ(ended.status, 2);
  EXPECT_TRUE(reports().empty());
  EXPECT_NE(test::read_bytes(path("prog/duzizavi.dat")).find("[EXTFILE]\r\n16\r\nc.edt\r\n"), std::string::npos);

  test::write_bytes(path("prog/c.edt"), good);
  ended = run({"/ns", "/a" + lmc("")});
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.err, "");
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(test::read_bytes(path("out/" + reports()[0])).find("main.c"), std::string::npos);
}

// A definition file that does not load is named with what is wrong with it,
// whether the program's own settings or a [SYSPATH] settings file registers
// it, and the run that lost its language ends with 2. The settings file
// itself is not blamed.
TEST_F(UnattendedRun, ADefinitionThatDoesNotLoadIsNamedAndTheRunEndsWithTwo) {
  test::write_bytes(path("prog/c.edt"), "");
  test::write_bytes(path("new/types.h"), "typedef int t;\n");
  fs::copy_file(path("prog/duzizavi.dat"), path("good.dat"));
  const std::string named = "A part of extension information file is invalid.\n" + path("prog/c.edt") +
                            ": no [EXTNAME] (empty, or not a definition file)\n";
  const std::string count = "[MSGMODE]\r\n1\r\n[AFTPATH]\r\n" + path("new") +
                            "\r\n[EXEMODE]\r\n2\r\n[RSLPATH]\r\n" + path("out") + "\r\n";

  // The .h file is counted and saved; the .c files are lost.
  Ended ended = run({"/ns", "/a" + lmc_file(count)});
  EXPECT_EQ(ended.status, 2);
  expect_lines(ended.err, {"Mirto-lumo!: " + named,
                           "the unattended run failed: a registered definition file did not load, so the files of "
                           "its language were not counted: c.edt\n"});
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(test::read_bytes(path("out/" + reports()[0])).find("types.h"), std::string::npos);
  fs::remove(path("out/" + reports()[0]));

  ended = run({"/ns", "/a" + lmc_file("[SYSPATH]\r\n" + path("good.dat") + "\r\n" + count)});
  EXPECT_EQ(ended.status, 2);
  expect_lines(ended.err, {"Mirto-lumo!: " + named, "the unattended run failed: a definition file that the settings file "
                                                    "[SYSPATH] " + path("good.dat") + " registers does not load: " +
                                                    path("prog/c.edt") + ": no [EXTNAME]"});
  EXPECT_EQ(ended.err.find("not a settings file"), std::string::npos) << ended.err;
  EXPECT_TRUE(reports().empty());
}

TEST_F(UnattendedRun, ASecondInstanceSaysSoAndEndsWithOne) {
  ::setenv("XDG_RUNTIME_DIR", path("runtime").c_str(), 1);
  platform::SingleInstanceLock held;
  ASSERT_EQ(held.acquire("mirtolumo"), 0);
  ::unsetenv("XDG_RUNTIME_DIR");
  const Ended ended = run({"/ns", "/a" + lmc("")});
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.err, "Mirto-lumo!: Already executed.\n");
  EXPECT_TRUE(reports().empty());
}

}  // namespace
