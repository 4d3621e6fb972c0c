// The program as a script runs it on a machine without a display: the real
// executable, started with the display variables unset, in a program folder
// of its own (its settings and definitions beside it). Every run must end; its
// exit status and standard error say how it went.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_save.h"
#include "platform/single_instance.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

struct Ended {
  int status = -1;  // the exit status, -1 when killed or not ended in time
  std::string err;  // standard error
  std::string out;  // standard output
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

  // Puts the static-analysis tool into the program folder.
  void install_tool() const {
    fs::copy_file(fs::path(MIRTO_STAGE_DIR) / "zoridudevo", base_ / "prog" / "zoridudevo");
  }
  // An auto-execution file that counts new into the result folder and hands
  // every row to the tool, its pages going into pavlpath.
  std::string count_with_tool(const std::string& pavlpath) const {
    return lmc_file("[MSGMODE]\r\n1\r\n[AFTPATH]\r\n" + path("new") + "\r\n[EXEMODE]\r\n2\r\n[RSLMODE]\r\n0\r\n" +
                    "[RSLPATH]\r\n" + path("out") + "\r\n[PAVLPATH]\r\n" + pavlpath + "\r\n[PAVLAUTO]\r\n1\r\n");
  }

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
    return finish(start(params, runtime_folder, file_size));
  }

  // Starts the program as run does, without waiting for it; tag names the
  // files that take its standard output and error.
  pid_t start(const std::vector<std::string>& params, bool runtime_folder = true, rlim_t file_size = RLIM_INFINITY,
              const std::string& tag = "") {
    const std::string err_file = path("stderr" + tag + ".txt");
    const std::string out_file = path("stdout" + tag + ".txt");
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "TEMP", "XDG_RUNTIME_DIR"})
        ::unsetenv(name);
      if (runtime_folder) ::setenv("XDG_RUNTIME_DIR", path("runtime").c_str(), 1);
      ::setenv("HOME", path("home").c_str(), 1);
      // The sanitizers split their options at blanks: the path is quoted,
      // so that a build folder whose name holds a blank still works.
      const std::string supp = path("lsan.supp");
      const char quote = supp.find('"') == std::string::npos ? '"' : '\'';
      ::setenv("LSAN_OPTIONS", ("print_suppressions=0:suppressions=" + std::string(1, quote) + supp + quote).c_str(), 1);
      const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(err, 2);
      ::dup2(out, 1);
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
    return pid;
  }

  // Waits for a program that start started with the same tag.
  Ended finish(pid_t pid, const std::string& tag = "") {
    Ended ended;
    const int wstatus = test::wait_child(pid, 30, "the program");
    if (WIFEXITED(wstatus)) ended.status = WEXITSTATUS(wstatus);
    ended.err = test::read_bytes(path("stderr" + tag + ".txt"));
    ended.out = test::read_bytes(path("stdout" + tag + ".txt"));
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
    rlim_t file_size = RLIM_INFINITY;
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
      // The save's own reason, with the report it could not write.
      {"a report larger than the files may be",
       {"/a" + lmc("[RSLMODE]\r\n1\r\n")},
       {"Mirto-lumo!: Unable to save the file.\n" + path("out/lumo_rslt"), ".html: File too large\n",
        "the unattended run failed: the report " + path("out/lumo_rslt"),
        ".html could not be written (File too large)\n"},
       1000},
      // The tag report lists one side's counted modules: a compare has none.
      {"tag report of a compare",
       {"/a" + lmc(quiet + "[RSLMODE]\r\n3\r\n")},
       {"the unattended run failed: [RSLMODE] 3 asks for the tag report, which only a count ([EXEMODE] 2 or "
        "3) gives, not a compare\n"}},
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
    const Ended ended = run(params, true, c.file_size);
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

// Two runs that save into the same folder under the same name at the same
// time keep both reports, and neither takes a name that a report already
// has (here those of the next seconds): each report takes a name only while
// nothing holds it, and the name each run prints is the report that holds
// its own tree.
TEST_F(UnattendedRun, ParallelRunsKeepEveryReport) {
  const std::time_t now = std::time(nullptr);
  std::vector<std::string> taken;
  for (int s = 0; s < 3; ++s) {
    taken.push_back("lumo_rslt" + test::report_stamp(now + s) + ".csv");
    test::write_bytes(path("out/" + taken.back()), "another run's report\r\n");
  }
  auto count_lmc = [&](const char* tree) {
    return lmc_file("[MSGMODE]\r\n1\r\n[AFTPATH]\r\n" + path(tree) + "\r\n[EXEMODE]\r\n2\r\n[RSLPATH]\r\n" +
                    path("out") + "\r\n");
  };
  const pid_t a = start({"/ns", "/ml", "/a" + count_lmc("new")}, true, RLIM_INFINITY, "a");
  const pid_t b = start({"/ns", "/ml", "/a" + count_lmc("old")}, true, RLIM_INFINITY, "b");
  const Ended ended_a = finish(a, "a");
  const Ended ended_b = finish(b, "b");
  EXPECT_EQ(ended_a.status, 0) << ended_a.err;
  EXPECT_EQ(ended_b.status, 0) << ended_b.err;
  EXPECT_EQ(reports().size(), taken.size() + 2);
  for (const std::string& name : taken) EXPECT_EQ(test::read_bytes(path("out/" + name)), "another run's report\r\n");
  ASSERT_NE(ended_a.out, ended_b.out);
  for (const Ended* e : {&ended_a, &ended_b}) {
    ASSERT_FALSE(e->out.empty());
    ASSERT_EQ(e->out.back(), '\n');
    const std::string report = e->out.substr(0, e->out.size() - 1);
    EXPECT_EQ(fs::path(report).parent_path(), base_ / "out");
    const std::string name = fs::path(report).filename().string();
    EXPECT_EQ(std::find(taken.begin(), taken.end(), name), taken.end()) << name;
    const std::string text = test::read_bytes(report);
    EXPECT_NE(text.find("main.c"), std::string::npos) << text;
    EXPECT_EQ(text.find("util.c") != std::string::npos, e == &ended_a) << text;
  }
}

// One damaged byte in the key line of the definitions list: the file is
// named as invalid, nothing is counted with a part of the languages, and
// the file is byte for byte as it was after the program ends.
TEST_F(UnattendedRun, ADamagedDefinitionsListIsReportedAndNeverSavedOver) {
  const std::string shipped = test::read_bytes(path("prog/duzizavi.dat"));
  const std::size_t key = shipped.find("[EXTFILE]\r\n");
  ASSERT_NE(key, std::string::npos);
  const std::string damaged = shipped.substr(0, key) + "[EXTFILF]" + shipped.substr(key + 9);
  test::write_bytes(path("prog/duzizavi.dat"), damaged);
  const Ended ended = run({"/ns", "/a" + lmc("[MSGMODE]\r\n1\r\n")});
  EXPECT_EQ(ended.status, 2);
  EXPECT_NE(ended.err.find("Mirto-lumo!: System file is invalid.\n" + path("prog/duzizavi.dat") + "\n"),
            std::string::npos)
      << ended.err;
  EXPECT_EQ(test::read_bytes(path("prog/duzizavi.dat")), damaged);
  EXPECT_TRUE(reports().empty());
}

// A definitions list whose count disagrees with the paths it lists, in the
// program's own settings file or in a [SYSPATH] one: every listed definition
// counts, the disagreement is told once, the run ends with 0, and the file
// is byte for byte as it was after the program ends.
TEST_F(UnattendedRun, ADefinitionsListThatDisagreesWithItsCountCountsWithEveryPath) {
  const std::string shipped = test::read_bytes(path("prog/duzizavi.dat"));
  const std::size_t key = shipped.find("[EXTFILE]\r\n");
  const std::size_t count = key + std::strlen("[EXTFILE]\r\n");
  const std::size_t list_end = shipped.find("[FLDSVFLG]", count);
  ASSERT_NE(list_end, std::string::npos);
  // Count 1 before every shipped path; count 3 before two paths at the end
  // of the file.
  const std::string all = shipped.substr(0, count) + "1" + shipped.substr(shipped.find("\r\n", count));
  const std::size_t first_path = shipped.find("\r\n", count) + 2;
  std::size_t shipped_paths = 0;
  for (std::size_t at = first_path; at < list_end; at = shipped.find("\r\n", at) + 2) ++shipped_paths;
  const std::string holds_all = "gives the count 1 but holds " + std::to_string(shipped_paths) + " paths";
  const std::string two = shipped.substr(0, key) + shipped.substr(list_end) + "[EXTFILE]\r\n3\r\nc.edt\r\nh.edt\r\n";
  test::write_bytes(path("new/x.h"), "int x(void);\n");
  test::write_bytes(path("new/x.py"), "def x():\n    return 1\n");
  test::write_bytes(path("new/x.frm"), "Sub X()\nEnd Sub\n");
  const struct {
    const char* name;
    std::string text;
    bool by_syspath;
    std::vector<std::string> counted, not_counted;
    std::string told;
  } cases[] = {
      {"count 1 for every shipped path", all, false, {"main.c", "x.h", "x.py", "x.frm"}, {},
       holds_all + ": all of them are registered"},
      {"count 3 for 2 paths", two, false, {"main.c", "x.h"}, {"x.py", "x.frm"},
       "gives the count 3 but holds 2 paths: all of them are registered"},
      {"count 3 for 2 paths under [SYSPATH]", two, true, {"main.c", "x.h"}, {"x.py", "x.frm"},
       "gives the count 3 but holds 2 paths"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(base_ / "out");
    fs::create_directories(base_ / "out");
    const std::string file = c.by_syspath ? path("other.dat") : path("prog/duzizavi.dat");
    test::write_bytes(path("prog/duzizavi.dat"), c.by_syspath ? shipped : c.text);
    if (c.by_syspath) test::write_bytes(file, c.text);
    const std::string first = "[MSGMODE]\r\n1\r\n" + (c.by_syspath ? "[SYSPATH]\r\n" + file + "\r\n" : "");
    const Ended ended = run({"/ns", "/a" + lmc(first)});
    EXPECT_EQ(ended.status, 0) << ended.err;
    const std::string told = "Mirto-lumo!: the settings file " + file + ": the definitions list [EXTFILE] ";
    ASSERT_NE(ended.err.find(told), std::string::npos) << ended.err;
    EXPECT_EQ(ended.err.find(told, ended.err.find(told) + 1), std::string::npos) << "told once:\n" << ended.err;
    EXPECT_NE(ended.err.find(c.told), std::string::npos) << ended.err;
    EXPECT_EQ(ended.err.find("System file is invalid."), std::string::npos) << ended.err;
    EXPECT_EQ(test::read_bytes(file), c.text);
    ASSERT_EQ(reports().size(), 1u);
    const std::string report = test::read_bytes(path("out/" + reports()[0]));
    for (const std::string& name : c.counted) EXPECT_NE(report.find(name), std::string::npos) << name << report;
    for (const std::string& name : c.not_counted) EXPECT_EQ(report.find(name), std::string::npos) << name;
  }
}

// A report name that would leave the result folder, or that cannot be
// held, is refused before anything runs: exit 2, the name on standard
// error, and no file written, in the folder or beside it.
TEST_F(UnattendedRun, AReportNameThatLeavesItsFolderIsRefused) {
  const struct {
    const char* name;
    std::string value;
    std::string told;
  } cases[] = {
      {"parent folder", "../x_", "[RSLNAME] would put the report outside the result folder: ../x_"},
      {"sub folder", "x/y_", "[RSLNAME] would put the report outside the result folder: x/y_"},
      {"carriage return", "x\r_", "[RSLNAME] holds a line end: x\\r_"},
      {"over 255 bytes", std::string(300, 'x'), "[RSLNAME] is longer than 255 bytes: " + std::string(300, 'x')},
      {"too long with the stamp", std::string(250, 'x'),
       "[RSLNAME] makes a report name of 269 bytes, more than 255: " + std::string(250, 'x')},
      {"NUL byte", std::string("x\0y_", 4), "[RSLNAME] holds a NUL byte: x"},
  };
  fs::create_directories(base_ / "out" / "x");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Ended ended = run({"/ns", "/a" + lmc("[MSGMODE]\r\n1\r\n[RSLNAME]\r\n" + c.value + "\r\n")});
    EXPECT_EQ(ended.status, 2);
    EXPECT_EQ(ended.err, "Mirto-lumo!: the unattended run failed: " + c.told + "\n");
    EXPECT_EQ(ended.out, "");
    EXPECT_EQ(reports(), std::vector<std::string>{"x"});
    EXPECT_TRUE(fs::is_empty(base_ / "out" / "x"));
    for (const auto& e : fs::directory_iterator(base_))
      EXPECT_NE(e.path().filename().string().rfind("x", 0), 0u) << e.path();
  }
}

// The save stops here, its file cut, until the test kills it.
std::FILE* stop_mid_write(int fd) {
  ::raise(SIGSTOP);
  return ::fdopen(fd, "wb");
}

// A save of the settings file, in place in a program folder that the user
// cannot write, killed after it cut the file: the next start puts the file
// back and says so on standard error and in the log, unless the user
// repaired the file first, which then stays, the copy being kept for them.
TEST_F(UnattendedRun, ASettingsFileCutByAKilledSaveIsRestoredOnlyWhileAsTheSaveLeftIt) {
  test::write_bytes(path("prog/duzizavi.dat"), test::read_bytes(path("prog/duzizavi.dat")) + "[LOGMODE]\r\n1\r\n");
  run_as_ordinary_user();
  const std::string settings = path("prog/duzizavi.dat");
  const std::string before = test::read_bytes(settings);
  for (const bool repaired : {false, true}) {
    SCOPED_TRACE(repaired ? "repaired" : "as the save left it");
    fs::remove_all(base_ / "runtime" / "mirtolumo-kept");
    // The log, in a folder the user cannot write, is a file of theirs.
    test::write_bytes(path("prog/mirtolumo.log"), "");
    if (user_ != 0) {
      ASSERT_EQ(::chown(path("prog/mirtolumo.log").c_str(), user_, user_), 0);
    }
    test::write_bytes(settings, before);
    fs::permissions(base_ / "prog", fs::perms::owner_read | fs::perms::owner_exec);
    const int killed = test::run_as_other_user(path("runtime"), [&] {
      const pid_t saver = ::fork();
      if (saver == 0) {
        platform::set_save_stream_opener(stop_mid_write);
        platform::FileSave save;
        std::FILE* f = save.open(settings.c_str());
        ::_exit(f != nullptr && std::fputs("[DELIMIT]\r\n1\r\n", f) >= 0 && save.commit(true) == 0 ? 0 : 1);
      }
      int status = 0;
      ::waitpid(saver, &status, WUNTRACED);
      const bool cut = WIFSTOPPED(status) && test::read_bytes(settings).empty();
      ::kill(saver, SIGKILL);
      ::waitpid(saver, &status, 0);
      return cut ? 0 : 1;
    });
    ASSERT_EQ(killed, 0);
    if (repaired) test::write_bytes(settings, before + "[PATHCNT]\r\n3\r\n");
    const Ended ended = run({"/ns", "/a" + lmc("[MSGMODE]\r\n1\r\n")});
    fs::permissions(base_ / "prog", fs::perms::owner_all);
    EXPECT_EQ(ended.status, 0) << ended.err;
    const std::string told =
        repaired ? settings + " was changed since a save of it did not end; its contents from before that save are "
                              "kept in " + path("runtime/mirtolumo-kept/duzizavi.dat.")
                 : settings + " was restored as it was before a save of it that did not end";
    EXPECT_EQ(ended.err.rfind("Mirto-lumo!: " + told, 0), 0u) << ended.err;
    EXPECT_NE(test::read_bytes(path("prog/mirtolumo.log")).find(told), std::string::npos)
        << test::read_bytes(path("prog/mirtolumo.log"));
    const std::string now = test::read_bytes(settings);
    EXPECT_EQ(now.find("[PATHCNT]\r\n3\r\n") != std::string::npos, repaired) << now;
    EXPECT_NE(now.find("[EXTFILE]\r\n23\r\n"), std::string::npos) << now;
    if (repaired) {
      ASSERT_EQ(std::distance(fs::directory_iterator(base_ / "runtime" / "mirtolumo-kept"), fs::directory_iterator()),
                1);
      EXPECT_EQ(test::read_bytes(fs::directory_iterator(base_ / "runtime" / "mirtolumo-kept")->path()), before);
    }
  }
  EXPECT_EQ(reports().size(), 2u);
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
  // A pipe listed as it is: it exists, and is named once.
  ASSERT_EQ(::mkfifo(path("pipe.c").c_str(), 0600), 0);
  const Ended ended = run({"/ns", "/a" + lmc_file("[MSGMODE]\r\n1\r\n[AFTPATH]\r\n" + long_file + "\r\n" +
                                                   path("new") + "\r\n\r\n" + path("typo") + "\r\n" +
                                                   path("pipe.c") + "\r\n[EXEMODE]\r\n2\r\n[RSLPATH]\r\n" +
                                                   path("out") + "\r\n")});
  EXPECT_EQ(ended.status, 2);
  const std::string pipe = "left out: " + path("pipe.c") + " (not a regular file (a device, pipe, socket or broken link))";
  ASSERT_NE(ended.err.find(pipe), std::string::npos) << ended.err;
  EXPECT_EQ(ended.err.find(pipe, ended.err.find(pipe) + 1), std::string::npos) << ended.err;
  EXPECT_EQ(ended.err.find(path("pipe.c") + " (does not exist)"), std::string::npos) << ended.err;
  const std::string named[] = {"left out: " + path("typo") + " (does not exist)",
                               "left out: " + long_file + " (a path longer than the program can hold (521 bytes))",
                               "left out: " + path("new/big.c") + " (larger than the program can count)"};
  const std::string log = test::read_bytes(path("prog/mirtolumo.log"));
  for (const std::string& line : named) {
    EXPECT_NE(ended.err.find(line), std::string::npos) << line << " in:\n" << ended.err;
    const std::string logged = line.substr(line.find('/'), line.find(" (") - line.find('/'));
    EXPECT_NE(log.find(logged), std::string::npos) << logged << " in:\n" << log;
  }
  expect_lines(ended.err, {"left out: ", "the unattended run failed: 4 listed file(s) or folder(s) could not be read"});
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
  EXPECT_NE(test::read_bytes(path("prog/duzizavi.dat")).find("[EXTFILE]\r\n23\r\nc.edt\r\n"), std::string::npos);

  test::write_bytes(path("prog/c.edt"), good);
  ended = run({"/ns", "/a" + lmc("")});
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.err, "");
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(test::read_bytes(path("out/" + reports()[0])).find("main.c"), std::string::npos);
}

// The tool's pages and findings file as they are in the folder, by name.
std::vector<std::pair<std::string, std::string>> contents(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : fs::directory_iterator(folder))
    files.emplace_back(e.path().filename().string(), test::read_bytes(e.path().string()));
  std::sort(files.begin(), files.end());
  return files;
}

// A rerun into a folder whose disk is full keeps the pages and findings of
// the run before, and fails naming the rows it could not analyse.
TEST_F(UnattendedRun, ARerunIntoAFullFolderKeepsTheEarlierPagesAndEndsWithTwo) {
  const fs::path disk = base_ / "disk";
  fs::create_directories(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) GTEST_SKIP() << "no tmpfs can be mounted here";
  struct Unmount {
    std::string at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk.string()};
  install_tool();
  const std::string pavl = (disk / "pavl").string();
  Ended ended = run({"/ns", "/a" + count_with_tool(pavl)});
  ASSERT_EQ(ended.status, 0) << ended.err;
  const auto earlier = contents(pavl);
  ASSERT_EQ(earlier.size(), 3u);
  EXPECT_EQ(earlier[0].first, "00000001.html");
  EXPECT_EQ(earlier[2].first, "zoridudevo.csv");

  // The sources grow, and the disk fills up.
  std::string grown = "int run(int n)\n{\n";
  for (int i = 0; i < 50; ++i) grown += "  /* TODO " + std::to_string(i) + " */\n";
  test::write_bytes(path("new/util.c"), grown + "  return n + 1;\n}\n");
  {
    std::FILE* filler = std::fopen((disk / "filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
  }
  ended = run({"/ns", "/a" + count_with_tool(pavl)});
  EXPECT_EQ(ended.status, 2);
  expect_lines(ended.err, {"not analysed: row 1: zoridudevo: The page cannot be written: " + pavl + "/00000001.html",
                           "not analysed: row 2: zoridudevo: The page cannot be written: " + pavl + "/00000002.html",
                           "the unattended run failed: 2 of 2 rows could not be analysed.\nrow 1: "});
  EXPECT_TRUE(contents(pavl) == earlier) << "the earlier pages or findings changed";
  // The report of the run was saved all the same.
  EXPECT_EQ(reports().size(), 2u);
}

// An output folder the tool cannot make, and one too long to read, fail the
// run with their reason.
TEST_F(UnattendedRun, AToolResultFolderThatCannotBeUsedEndsWithTwo) {
  install_tool();
  const struct {
    const char* name;
    std::string pavlpath;
    std::vector<std::string> lines;
  } cases[] = {
      {"a name of 300 bytes",
       path(std::string(300, 'n')),
       {"not analysed: row 1: zoridudevo: The output folder cannot be made: ",
        "the unattended run failed: 2 of 2 rows could not be analysed."}},
      {"530 bytes",
       "/" + std::string(529, 'p'),
       {"the unattended run failed: [PAVLPATH] is longer than 521 bytes"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Ended ended = run({"/ns", "/a" + count_with_tool(c.pavlpath)});
    EXPECT_EQ(ended.status, 2);
    expect_lines(ended.err, c.lines);
  }
}

// A shared program folder that the user may not write, and no TEMP: the data
// files go into the user's private folder, the pages into the result folder.
TEST_F(UnattendedRun, AProgramFolderTheUserCannotWriteNeedsNoTemp) {
  install_tool();
  run_as_ordinary_user();
  fs::permissions(base_ / "prog", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const Ended ended = run({"/ns", "/ml", "/a" + count_with_tool(path("pavl"))});
  fs::permissions(base_ / "prog", fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(ended.status, 0) << ended.err;
  const auto pages = contents(base_ / "pavl");
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[1].first, "00000002.html");
  EXPECT_EQ(pages[1].second.find("Nothing was analysed"), std::string::npos);
  for (const auto& e : fs::directory_iterator(base_ / "prog")) EXPECT_NE(e.path().extension(), ".html") << e.path();
  // No data file is left behind in the private folder.
  for (const auto& e : fs::directory_iterator(base_ / "runtime"))
    EXPECT_NE(e.path().filename().string().rfind("Pa_", 0), 0u) << e.path();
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

// A path value that a NUL byte would cut, or whose bytes are no Shift_JIS
// text, is refused for every path key: exit 2, the key named, nothing
// counted, loaded or written (the damaged "/" would have counted the whole
// file system).
TEST_F(UnattendedRun, PathValuesWithANulByteOrNoShiftJISTextAreRefused) {
  install_tool();
  fs::copy_file(path("prog/duzizavi.dat"), path("good.dat"));
  test::write_bytes(path("keys.txt"), "run\r\n");
  const std::string nul("\0", 1);
  const std::string bad = "\xff\xfe\x80";
  const std::string tool = "[PAVLAUTO]\r\n1\r\n[PAVLPATH]\r\n";
  auto count = [&](const std::string& aft, const std::string& out, const std::string& more) {
    return lmc_file("[MSGMODE]\r\n1\r\n[AFTPATH]\r\n" + aft + "\r\n[EXEMODE]\r\n2\r\n[RSLPATH]\r\n" + out + "\r\n" +
                    more);
  };
  const std::string aft = path("new"), out = path("out"), pav = path("pav");
  const struct {
    const char* key;
    std::string value;  // the damaged value
    std::string lmc;
  } cases[] = {
      {"[AFTPATH]", aft + nul + "/sub", count(aft + nul + "/sub", out, "")},
      {"[AFTPATH]", "/" + nul + "mp/x", count("/" + nul + "mp/x", out, "")},
      {"[AFTPATH]", aft + bad, count(aft + bad, out, "")},
      {"[AFTPATH]", path("old") + nul, count(aft + "\r\n" + path("old") + nul, out, "")},
      {"[BFRPATH]", path("old") + nul + "/x", lmc_file("[MSGMODE]\r\n1\r\n[AFTPATH]\r\n" + aft + "\r\n[BFRPATH]\r\n" +
                                                        path("old") + nul + "/x\r\n[EXEMODE]\r\n1\r\n[RSLPATH]\r\n" +
                                                        out + "\r\n")},
      {"[BFRPATH]", path("old") + bad, lmc_file("[MSGMODE]\r\n1\r\n[AFTPATH]\r\n" + aft + "\r\n[BFRPATH]\r\n" +
                                                 path("old") + bad + "\r\n[EXEMODE]\r\n1\r\n[RSLPATH]\r\n" + out +
                                                 "\r\n")},
      {"[RSLPATH]", out + nul + "/nonexistent", count(aft, out + nul + "/nonexistent", "")},
      {"[RSLPATH]", out + bad, count(aft, out + bad, "")},
      {"[PAVLPATH]", pav + nul + "/sub", count(aft, out, tool + pav + nul + "/sub\r\n")},
      {"[PAVLPATH]", pav + bad + "bad", count(aft, out, tool + pav + bad + "bad\r\n")},
      {"[SYSPATH]", path("good.dat") + nul + "x", count(aft, out, "[SYSPATH]\r\n" + path("good.dat") + nul + "x\r\n")},
      {"[SYSPATH]", path("good") + bad + ".dat", count(aft, out, "[SYSPATH]\r\n" + path("good") + bad + ".dat\r\n")},
      {"[SCHPATH]", path("keys.txt") + nul + "x",
       count(aft, out, "[SCHMODE]\r\n1\r\n[SCHPATH]\r\n" + path("keys.txt") + nul + "x\r\n")},
      {"[SCHPATH]", path("keys") + bad + ".txt",
       count(aft, out, "[SCHMODE]\r\n1\r\n[SCHPATH]\r\n" + path("keys") + bad + ".txt\r\n")},
  };
  const std::vector<std::string> before = {"good.dat", "home", "keys.txt", "lsan.supp", "new", "old", "out", "prog",
                                           "runtime"};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + (c.value.find('\0') != std::string::npos ? "NUL" : "no Shift_JIS"));
    const Ended ended = run({"/ns", "/a" + c.lmc});
    EXPECT_EQ(ended.status, 2);
    const std::string why = c.value.find('\0') != std::string::npos ? " holds a NUL byte: "
                                                                     : " holds bytes that are no Shift_JIS text: ";
    EXPECT_NE(ended.err.find("the unattended run failed: " + std::string(c.key) + why), std::string::npos)
        << ended.err;
    EXPECT_EQ(ended.out, "");
    EXPECT_TRUE(reports().empty());
    // Nothing beside the test's own files: no tool folder, no report.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(base_)) {
      const std::string name = e.path().filename().string();
      if (fs::path(name).extension() != ".lmc" && name.rfind("std", 0) != 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, before);
  }
}

// A save killed between writing a report and giving it its name leaves no
// report name behind, not even an empty one; the next run removes what the
// save left and saves its own report whole. Runs killed at any moment leave
// no report name of 0 bytes either.
TEST_F(UnattendedRun, AKilledReportSaveLeavesNoEmptyReport) {
  auto report_names = [&] {
    std::vector<std::string> names;
    for (const std::string& name : reports())
      if (name.rfind(".mlsave-", 0) != 0) names.push_back(name);
    return names;
  };
  const std::string whole = "Path,Module name,Kind,Total,Actual,Comment [%]\r\nTotal number of steps, , ,0,0,0.0\r\n";
  const int stopped = [&] {
    const pid_t saver = ::fork();
    if (saver == 0) {
      // Its journal where the next run looks.
      ::setenv("XDG_RUNTIME_DIR", path("runtime").c_str(), 1);
      platform::FileSave save;
      const std::string name = path("out/lumo_rslt" + test::report_stamp(std::time(nullptr)) + ".csv");
      std::FILE* f = save.open_new(name.c_str());
      if (f == nullptr || std::fputs(whole.c_str(), f) < 0 || std::fflush(f) != 0) ::_exit(1);
      ::raise(SIGSTOP);  // written, not yet named
      ::_exit(save.commit_new(true) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(saver, &status, WUNTRACED);
    // The whole report is there, in a temporary file only.
    bool written = false;
    for (const std::string& name : reports())
      if (name.rfind(".mlsave-", 0) == 0) written = test::read_bytes(path("out/" + name)) == whole;
    const bool ok = WIFSTOPPED(status) && written && report_names().empty();
    ::kill(saver, SIGKILL);
    ::waitpid(saver, &status, 0);
    return ok && report_names().empty() ? 0 : 1;
  }();
  ASSERT_EQ(stopped, 0);

  auto count_lmc = lmc_file("[MSGMODE]\r\n1\r\n[AFTPATH]\r\n" + path("new") + "\r\n[EXEMODE]\r\n2\r\n[RSLPATH]\r\n" +
                            path("out") + "\r\n");
  // Runs killed at moments spread over a run's length.
  for (int i = 0; i < 12; ++i) {
    const pid_t pid = start({"/ns", "/ml", "/a" + count_lmc}, true, RLIM_INFINITY, "k");
    ::usleep(static_cast<useconds_t>(5000 * i));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    for (const std::string& name : report_names()) EXPECT_GT(fs::file_size(base_ / "out" / name), 0u) << name;
  }
  const Ended ended = run({"/ns", "/a" + count_lmc});
  ASSERT_EQ(ended.status, 0) << ended.err;
  ASSERT_FALSE(ended.out.empty());
  const std::string report = test::read_bytes(ended.out.substr(0, ended.out.size() - 1));
  EXPECT_NE(report.find("util.c"), std::string::npos) << report;
  EXPECT_NE(report.find("Total number of steps"), std::string::npos) << report;
  // Nothing of the killed saves is left in the result folder.
  for (const std::string& name : reports()) {
    EXPECT_NE(name.rfind(".mlsave-", 0), 0u) << name;
    EXPECT_GT(fs::file_size(base_ / "out" / name), 0u) << name;
  }
}

// A static-analysis batch killed while it runs leaves its data file and its
// error file in the TEMP folder (here the program folder); the next start
// removes them, says so in the log, and leaves a running batch's files be.
TEST_F(UnattendedRun, AKilledBatchLeavesNoHandOffFiles) {
  test::write_bytes(path("prog/duzizavi.dat"), test::read_bytes(path("prog/duzizavi.dat")) + "[LOGMODE]\r\n1\r\n");
  install_tool();
  for (int i = 0; i < 300; ++i) test::write_bytes(path("new/f" + std::to_string(i) + ".c"), "int f(void) { return 0; }\n");
  auto handoff_files = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(base_ / "prog")) {
      const std::string name = e.path().filename().string();
      if (name.rfind("Pa_", 0) == 0 || name.rfind("Pe_", 0) == 0) names.push_back(name);
    }
    return names;
  };
  const pid_t batch = start({"/ns", "/ml", "/a" + count_with_tool(path("pav"))}, true, RLIM_INFINITY, "b");
  bool seen = false;
  for (int waited = 0; waited < 20000 && !seen; ++waited) {
    const auto names = handoff_files();
    seen = std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.rfind("Pa_", 0) == 0; }) &&
           std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.rfind("Pe_", 0) == 0; });
    if (!seen) ::usleep(500);
  }
  ASSERT_TRUE(seen) << "the batch never handed a row over";
  ::kill(batch, SIGKILL);
  ::waitpid(batch, nullptr, 0);
  const std::vector<std::string> left = handoff_files();
  ASSERT_FALSE(left.empty());

  // A file of a running program (its lock held) stays, and so does a file
  // of that name that holds no data of the program's.
  const int running = ::open(path("prog/Pa_a1b2c3").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(running, 0);
  ASSERT_EQ(::flock(running, LOCK_EX), 0);
  test::write_bytes(path("prog/Pa_x1y2z3"), "the user's notes");
  ASSERT_EQ(::chmod(path("prog/Pa_x1y2z3").c_str(), 0600), 0);
  const Ended ended = run({"/ns", "/ml", "/a" + lmc("[MSGMODE]\r\n1\r\n")});
  EXPECT_EQ(ended.status, 0) << ended.err;
  std::vector<std::string> stayed = handoff_files();
  std::sort(stayed.begin(), stayed.end());
  EXPECT_EQ(stayed, (std::vector<std::string>{"Pa_a1b2c3", "Pa_x1y2z3"}));
  ::close(running);
  const std::string log = test::read_bytes(path("prog/mirtolumo.log"));
  for (const std::string& name : left)
    EXPECT_NE(log.find("removed " + path("prog/" + name) + ", a static-analysis hand-off file"), std::string::npos)
        << name << " in:\n" << log;
}

// A file that begins with an empty line, counted by module: its first
// record is that line alone, which the tool analyses as any other.
TEST_F(UnattendedRun, ARecordOfOneEmptyLineIsAnalysed) {
  install_tool();
  std::string settings = test::read_bytes(path("prog/duzizavi.dat"));
  const std::size_t key = settings.find("[LCNTKND]\r\n0\r\n");
  ASSERT_NE(key, std::string::npos);
  settings[key + std::strlen("[LCNTKND]\r\n")] = '1';
  test::write_bytes(path("module.dat"), settings);
  fs::remove_all(base_ / "new");
  test::write_bytes(path("new/a.c"), "\n/* header */\nint f(int x) { return x; }\n");
  const Ended ended = run({"/ns", "/a" + lmc_file("[MSGMODE]\r\n1\r\n[SYSPATH]\r\n" + path("module.dat") +
                                                   "\r\n[AFTPATH]\r\n" + path("new") +
                                                   "\r\n[EXEMODE]\r\n2\r\n[RSLPATH]\r\n" + path("out") +
                                                   "\r\n[PAVLPATH]\r\n" + path("pav") + "\r\n[PAVLAUTO]\r\n1\r\n")});
  EXPECT_EQ(ended.status, 0) << ended.err;
  EXPECT_EQ(ended.err, "");
  const std::string report = test::read_bytes(path("out/" + reports().at(0)));
  EXPECT_NE(report.find("\"Out of module\",c,1,0,"), std::string::npos) << report;
  EXPECT_TRUE(fs::exists(base_ / "pav" / "00000001.html"));
  EXPECT_TRUE(fs::exists(base_ / "pav" / "00000002.html"));
}

// Two reports of one name in one run (one per keyword) each get a stamp of
// their own, a real time; a name ".." stays in the result folder.
TEST_F(UnattendedRun, ReportsOfOneNameInOneRunGetStampsOfTheirOwn) {
  test::write_bytes(path("keys.txt"), "run\r\nmain\r\n");
  const Ended ended =
      run({"/ns", "/a" + lmc_file("[MSGMODE]\r\n1\r\n[AFTPATH]\r\n" + path("new") + "\r\n[EXEMODE]\r\n2\r\n" +
                                  "[RSLNAME]\r\n..\r\n[SCHMODE]\r\n1\r\n[SCHPATH]\r\n" + path("keys.txt") +
                                  "\r\n[RSLPATH]\r\n" + path("out") + "\r\n")});
  ASSERT_EQ(ended.status, 0) << ended.err;
  std::vector<std::string> names = reports();
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_LT(names[0], names[1]);
  for (const std::string& name : names) {
    EXPECT_EQ(name.size(), 2 + 15 + 4u) << name;
    EXPECT_EQ(name.rfind("..", 0), 0u) << name;
  }
  EXPECT_EQ(ended.out, path("out/" + names[0]) + "\n" + path("out/" + names[1]) + "\n");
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
