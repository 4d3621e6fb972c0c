// File registration without a window: folders with and without sub-folders,
// single files, every project-file type with wildcards, the row limit,
// excluded and unregistered files, names that CP932 cannot hold, the stop
// request, links, unreadable and non-regular entries, and the root and base
// folders of each side.
#include "engine/compare/file_registration.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "config/autoexec_file.h"
#include "config/factory_defaults.h"
#include "config/fixed_text.h"
#include "config/lang_def_file.h"
#include "config/path_join.h"
#include "config/settings_fixture.h"
#include "engine/compare/base_folder.h"
#include "engine/count/stop_flag.h"
#include "platform/codepage.h"

namespace {

namespace fs = std::filesystem;

class RegistrationTest : public test::SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    set_default_settings();
    edt_clear_all();
    write("defs/c.edt", "[EXTNAME]\r\nc\r\n[NOADDFILE]\r\n1\r\n_gen\r\n");
    write("defs/h.edt", "[EXTNAME]\r\nh\r\n");
    ASSERT_EQ(edt_load(dir_.file("defs/c.edt").c_str(), -1), 0);
    ASSERT_EQ(edt_load(dir_.file("defs/h.edt").c_str(), -1), 0);
    saved_bases_[0] = g_base_folders[0];
    saved_bases_[1] = g_base_folders[1];
    copy_cut(saved_roots_[0], g_after_root);
    copy_cut(saved_roots_[1], g_before_root);
    basefolder_clear(0);
    basefolder_clear(1);
    set_root_folder(0, "");
    set_root_folder(1, "");
    saved_msgmode_ = g_autoexec.msgmode;
    g_autoexec.msgmode = 0;
    set_stop(0);
    target_.side = 0;
    target_.list = &list_;
    target_.unregistered = &memo_;
    target_.folders = &folders_;
    target_.progress = &progress_;
  }
  void TearDown() override {
    edt_clear_all();
    set_stop(0);
    g_autoexec.msgmode = saved_msgmode_;
    g_base_folders[0] = saved_bases_[0];
    g_base_folders[1] = saved_bases_[1];
    copy_cut(g_after_root, saved_roots_[0]);
    copy_cut(g_before_root, saved_roots_[1]);
    SettingsFixture::TearDown();
  }

  void write(const std::string& rel, const std::string& text = "x\n") { test::write_bytes(dir_.file(rel), text); }
  std::string at(const std::string& rel) const { return dir_.file(rel); }

  int reg(const std::string& path, int paths_given = 1) {
    char buf[kPathSize];
    copy_cut(buf, path.c_str());
    return register_path(buf, list_.row_count(), paths_given, target_);
  }

  std::vector<std::string> paths() const {
    std::vector<std::string> out;
    for (const auto& r : list_.rows) out.push_back(r.path);
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::string> memo() const {
    std::vector<std::string> out = memo_;
    std::sort(out.begin(), out.end());
    return out;
  }
  // The "No." captions must be 1..n in list order.
  void expect_numbered() const {
    for (std::size_t i = 0; i < list_.rows.size(); ++i) EXPECT_EQ(list_.rows[i].number, std::to_string(i + 1));
  }

  MemoryFileList list_;
  std::vector<std::string> memo_, folders_;
  test::RecordingProgress progress_;
  registration_target target_;

 private:
  base_folder_slot saved_bases_[2];
  char saved_roots_[2][kPathSize];
  std::int32_t saved_msgmode_ = 0;
};

void make_tree(const std::function<void(const std::string&)>& write) {
  write("src/a.c");
  write("src/notes.txt");
  write("src/x_GEN.c");  // excluded by [NOADDFILE], any case
  write("src/sub/b.c");
  write("src/sub/deep/c.h");
  write("src/RECYCLED/r.c");
  write("src/_restore/s.c");
  write("src/recycledbin/t.c");  // only begins with a skipped name
}

TEST_F(RegistrationTest, FolderWithSubfoldersListsRelativeToTheChosenFolder) {
  make_tree([this](const std::string& p) { write(p); });
  const std::string src = at("src");
  EXPECT_EQ(reg(src + "/"), kAttrFolder);
  EXPECT_EQ(paths(), (std::vector<std::string>{"a.c", "recycledbin/t.c", "sub/b.c", "sub/deep/c.h"}));
  expect_numbered();
  EXPECT_EQ(memo(), (std::vector<std::string>{src + "/notes.txt", src + "/x_GEN.c"}));
  EXPECT_STREQ(g_after_root, src.c_str());
  EXPECT_STREQ(basefolder_get(0), src.c_str());
  EXPECT_EQ(folders_, std::vector<std::string>{src});
  EXPECT_EQ(list_.rows[0].ext.empty(), false);
  EXPECT_GT(progress_.pumps, 0);
}

TEST_F(RegistrationTest, WithoutSubfoldersOnlyTheFolderItself) {
  make_tree([this](const std::string& p) { write(p); });
  g_sys_settings.subfflg = 1;
  reg(at("src"));
  EXPECT_EQ(paths(), std::vector<std::string>{"a.c"});
}

TEST_F(RegistrationTest, AppendedFoldersHoldFullPathsAndAddNoDuplicates) {
  make_tree([this](const std::string& p) { write(p); });
  write("other/o.h");
  g_sys_settings.foldclr = 0;
  reg(at("src"));
  ASSERT_EQ(list_.row_count(), 4);
  EXPECT_EQ(list_.rows[0].path.rfind(at("src") + "/", 0), 0u);
  reg(at("src"));  // the same folder again adds nothing
  EXPECT_EQ(list_.row_count(), 4);
  reg(at("other"));
  EXPECT_EQ(list_.row_count(), 5);
  expect_numbered();
  EXPECT_STREQ(g_after_root, "");
  EXPECT_STREQ(basefolder_get(0), dir_.path().c_str());
  EXPECT_EQ(folders_.size(), 3u);

  // With FOLDCLR 1 the list is rebuilt each time.
  g_sys_settings.foldclr = 1;
  reg(at("src"));
  reg(at("src"));
  EXPECT_EQ(list_.row_count(), 4);
  EXPECT_EQ(folders_, std::vector<std::string>{at("src")});
}

TEST_F(RegistrationTest, SeveralPathsOfOneOperationAppendFullPaths) {
  write("one/a.c");
  write("two/b.c");
  const int before = list_.row_count();
  for (const char* name : {"one", "two"}) {
    char buf[kPathSize];
    copy_cut(buf, at(name).c_str());
    register_path(buf, before, 2, target_);
  }
  EXPECT_EQ(paths(), (std::vector<std::string>{at("one/a.c"), at("two/b.c")}));
  EXPECT_STREQ(g_after_root, "");
}

TEST_F(RegistrationTest, SingleFiles) {
  write("f/a.c");
  write("f/b.txt");
  write("f/my_gen.c");
  EXPECT_EQ(reg(at("f/a.c")), kAttrFile);
  EXPECT_EQ(reg(at("f/a.c")), kAttrFile);  // a duplicate is skipped
  reg(at("f/b.txt"));
  reg(at("f/my_gen.c"));
  EXPECT_EQ(paths(), std::vector<std::string>{at("f/a.c")});
  EXPECT_EQ(list_.rows[0].ext, "c");
  EXPECT_EQ(memo(), (std::vector<std::string>{at("f/b.txt"), at("f/my_gen.c")}));
  EXPECT_STREQ(basefolder_get(0), at("f").c_str());
  EXPECT_EQ(reg(at("f/missing.c")), -1);
  EXPECT_EQ(reg(""), -1);
  EXPECT_EQ(list_.row_count(), 1);
}

TEST_F(RegistrationTest, AFileAddedToARootedListKeepsTheEarlierRowsResolvable) {
  write("src/a.c");
  write("elsewhere/b.c");
  reg(at("src"));
  ASSERT_EQ(paths(), std::vector<std::string>{"a.c"});
  reg(at("elsewhere/b.c"));
  EXPECT_STREQ(g_after_root, "");
  EXPECT_EQ(paths(), (std::vector<std::string>{at("elsewhere/b.c"), at("src/a.c")}));
}

TEST_F(RegistrationTest, TheBeforeSideUsesItsOwnRootAndBase) {
  write("old/a.c");
  target_.side = 1;
  reg(at("old"));
  EXPECT_STREQ(g_before_root, at("old").c_str());
  EXPECT_STREQ(g_after_root, "");
  EXPECT_STREQ(basefolder_get(1), at("old").c_str());
  EXPECT_STREQ(basefolder_get(0), "");
}

TEST_F(RegistrationTest, TheRootFolderListsBelowItWithoutLeadingSeparator) {
  // The prefix rule for a folder that ends with the separator.
  write("r/a.c");
  const std::string root_like = at("r") + "/";
  g_sys_settings.subfflg = 1;
  flistget(-1, root_like.c_str(), 0, target_);
  EXPECT_EQ(paths(), std::vector<std::string>{"a.c"});
  EXPECT_EQ(set_root_folder(0, std::string(522, 'x').c_str()), -1);
  EXPECT_EQ(set_root_folder(0, std::string(521, 'x').c_str()), 0);
}

TEST_F(RegistrationTest, NamesThatCp932CannotHoldAreLeftOut) {
  // U+D55C (Hangul) has no CP932 form; U+65E5 U+672C (Japanese) has.
  fs::create_directories(at("n"));
  test::write_bytes(at("n") + "/\xED\x95\x9C.c", "x");
  test::write_bytes(at("n") + "/\xE6\x97\xA5\xE6\x9C\xAC.c", "x");
  fs::create_directories(at("n") + "/\xED\x95\x9C");
  test::write_bytes(at("n") + "/\xED\x95\x9C/inner.c", "x");
  reg(at("n"));
  ASSERT_EQ(list_.row_count(), 1);
  EXPECT_EQ(list_.rows[0].path, "\x93\xFA\x96\x7B.c");
  ASSERT_EQ(memo_.size(), 2u);
  for (const auto& m : memo_) EXPECT_NE(m.find('?'), std::string::npos);
}

// A line feed or carriage return in a name would split the row in every
// text it is written into: such names are left out like names CP932 cannot
// hold, whether met in a folder, below a folder or given alone; names with
// quotes or markup are listed as they are.
TEST_F(RegistrationTest, NamesWithALineEndAreLeftOut) {
  const std::string hostile[] = {"n/line\nfeed.c", "n/carriage\rreturn.c", "n/sub\nfolder/inner.c"};
  for (const std::string& h : hostile) write(h);
  write("n/q\"uote <b>.c");
  reg(at("n"));
  EXPECT_EQ(paths(), std::vector<std::string>{"q\"uote <b>.c"});
  // Each is named on one line of the list, its line ends made visible.
  EXPECT_EQ(memo(), (std::vector<std::string>{at("n/carriage\\rreturn.c"), at("n/line\\nfeed.c"),
                                              at("n/sub\\nfolder")}));
  memo_.clear();
  reg(at("n/line\nfeed.c"));
  EXPECT_EQ(list_.row_count(), 1);
  EXPECT_EQ(memo(), std::vector<std::string>{at("n/line\\nfeed.c")});
}

TEST_F(RegistrationTest, TheRowLimitStopsTheListingOnceWithAMessage) {
  g_sys_settings.foldclr = 0;
  for (int i = 0; i < kMaxListRows - 1; ++i) list_.add_row(std::to_string(i + 1).c_str(), ("p" + std::to_string(i)).c_str(), "c");
  write("lim/a.c");
  write("lim/b.c");
  write("lim/sub/c.c");
  reg(at("lim"));
  EXPECT_EQ(list_.row_count(), kMaxListRows);
  EXPECT_EQ(messages_.warnings, std::vector<std::string>{"Unable to select some files as there are too many."});
  // A single file on a full list: the message again, nothing added.
  reg(at("lim/b.c"));
  EXPECT_EQ(list_.row_count(), kMaxListRows);
  EXPECT_EQ(messages_.warnings.size(), 2u);
  // Quiet auto-execution: no box.
  g_autoexec.msgmode = 1;
  reg(at("lim"));
  EXPECT_EQ(messages_.warnings.size(), 2u);
}

TEST_F(RegistrationTest, TheStopRequestKeepsTheRowsFoundSoFar) {
  for (int i = 0; i < 5; ++i) write("s/f" + std::to_string(i) + ".c");
  progress_.on_pump = [](int pumps) {
    if (pumps == 3) set_stop(1);
  };
  reg(at("s"));
  EXPECT_EQ(list_.row_count(), 2);
}

TEST_F(RegistrationTest, ALinkCycleIsEnteredOnce) {
  write("cyc/a.c");
  write("cyc/sub/b.c");
  fs::create_directory_symlink(at("cyc"), at("cyc/sub/back"));
  fs::create_directory_symlink(at("cyc/sub"), at("cyc/alias"));
  reg(at("cyc"));
  EXPECT_EQ(list_.row_count(), 2);
}

// A walk never follows a link to a folder: a link to "/" or to ".." would
// take it through the whole file system or the sibling trees. A link to a
// file inside the folder counts as the file; one leading out does not. What
// is left out is named with its reason, pipes and broken links included.
TEST_F(RegistrationTest, LinksToFoldersAreNotWalkedAndWhatIsLeftOutIsNamed) {
  write("sibling/s.c");
  write("outside.c");
  write("t/a.c");
  write("t/sub/b.c");
  write("t/notes.txt");
  fs::create_directory_symlink("/", at("t/root"));
  fs::create_directory_symlink("..", at("t/sub/up"));
  fs::create_symlink("a.c", at("t/inside.c"));
  fs::create_symlink(at("outside.c"), at("t/sub/out.c"));
  fs::create_symlink(at("t/none.c"), at("t/broken.c"));
  ASSERT_EQ(::mkfifo(at("t/pipe.c").c_str(), 0600), 0);
  std::vector<left_out_path> omitted;
  target_.omitted = &omitted;
  reg(at("t"));
  EXPECT_EQ(paths(), (std::vector<std::string>{"a.c", "inside.c", "sub/b.c"}));
  std::vector<std::pair<std::string, omission>> named;
  for (const auto& o : omitted) named.emplace_back(o.path, o.why);
  std::sort(named.begin(), named.end());
  EXPECT_EQ(named, (std::vector<std::pair<std::string, omission>>{{at("t/broken.c"), omission::not_regular},
                                                                   {at("t/pipe.c"), omission::not_regular},
                                                                   {at("t/root"), omission::folder_link},
                                                                   {at("t/sub/out.c"), omission::link_outside},
                                                                   {at("t/sub/up"), omission::folder_link}}));
  // The list shows them with the files no definition serves.
  EXPECT_EQ(memo_.size(), omitted.size() + 1);
  // A pipe given alone is no file to register either.
  omitted.clear();
  EXPECT_EQ(reg(at("t/pipe.c"), 2), -1);
  ASSERT_EQ(omitted.size(), 1u);
  EXPECT_EQ(omitted[0].why, omission::not_regular);
}

// What the user may not read is named as such: files and folders met in a
// walk, a file given alone, a project file and a project's member. A file
// that no definition serves stays merely unregistered. Runs as an ordinary
// user (a throw-away one under root, which reads everything).
TEST_F(RegistrationTest, WhatTheUserMayNotReadIsNamed) {
  write("u/a.c");
  write("u/secret.c");
  write("u/notes.txt");
  write("u/locked/b.c");
  write("p/a.c");
  write("p/secret.c");
  write("p/x.dsp", "SOURCE=a.c\r\nSOURCE=secret.c\r\n");
  write("p/closed.dsp", "SOURCE=a.c\r\n");
  for (const char* closed : {"u/secret.c", "u/notes.txt", "u/locked", "p/secret.c", "p/closed.dsp"})
    fs::permissions(at(closed), fs::perms::none);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
      ::_exit(2);
    std::vector<left_out_path> omitted;
    target_.omitted = &omitted;
    reg(at("u"));
    for (const char* alone : {"p/x.dsp", "p/closed.dsp", "u/secret.c"}) reg(at(alone), 2);
    EXPECT_EQ(paths(), (std::vector<std::string>{at("p/a.c"), at("u/a.c")}));
    std::vector<std::string> named;
    for (const auto& o : omitted) {
      EXPECT_EQ(o.why, omission::unreadable) << o.path;
      named.push_back(o.path);
    }
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (std::vector<std::string>{at("p/closed.dsp"), at("p/secret.c"), at("u/locked"),
                                               at("u/secret.c"), at("u/secret.c")}));
    EXPECT_NE(std::find(memo_.begin(), memo_.end(), at("u/notes.txt")), memo_.end());
    ::_exit(HasFailure() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  fs::permissions(at("u/locked"), fs::perms::owner_all);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the registration as an ordinary user failed";
}

struct project_case {
  const char* name;
  const char* file;
  const char* text;
  std::vector<std::string> listed;  // relative to the scratch folder
};

TEST_F(RegistrationTest, ProjectFilesListTheirMembers) {
  write("p/src/a.c");
  write("p/src/b.c");
  write("p/src/b.h");
  write("p/src/w_gen.c");
  write("p/src/f.frm");
  write("p/src/sp ace.c");
  write("p/inc/i.h");
  const std::vector<project_case> cases = {
      {"dsp", "p/x.dsp",
       "# comment\r\nSOURCE=.\\src\\a.c\r\n  SOURCE = \"src\\sp ace.c\"\r\nSOURCE=src\\missing.c\r\nSOURCE=src/f.frm\r\n",
       {"p/src/a.c", "p/src/sp ace.c"}},
      {"vbp", "p/x.vbp", "Form=src\\f.frm\r\nModule=Mod1; src\\a.c\r\nClass=NoSeparator\r\nClass=C; ..\\p\\inc\\i.h\r\n",
       {"p/inc/i.h", "p/src/a.c"}},
      {"lms", "p/x.lms", "SETFILE src\\b.c\r\nsetfile src\\b.h\r\n  xSETFILE src\\a.c\r\n", {"p/src/b.c", "p/src/b.h"}},
      {"vbproj", "p/x.vbproj", "<File\r\n    RelPath = \"src\\a.c\"\r\n/>\r\n<Compile Include=\"src\\b.c\" />\r\n",
       {"p/src/a.c", "p/src/b.c"}},
      {"vcproj", "p/x.vcproj", "<File\r\n RelativePath=\".\\inc\\i.h\">\r\n</File>\r\n", {"p/inc/i.h"}},
      {"csproj", "p/x.csproj", "<Compile Include=\"src\\*.c\" />\r\n", {"p/src/a.c", "p/src/b.c", "p/src/sp ace.c"}},
      {"wildcard ?", "p/y.dsp", "SOURCE=src\\?.H\r\n", {"p/src/b.h"}},
  };
  for (const project_case& c : cases) {
    SCOPED_TRACE(c.name);
    list_.clear();
    memo_.clear();
    basefolder_clear(0);
    write(c.file, c.text);
    EXPECT_EQ(reg(at(c.file)), kAttrFile);
    std::vector<std::string> want;
    for (const auto& l : c.listed) want.push_back(at(l));
    EXPECT_EQ(paths(), want);
    expect_numbered();
    EXPECT_TRUE(memo_.empty());  // members of other extensions or excluded ones are not reported
  }
  EXPECT_STREQ(basefolder_get(0), at("p/src").c_str());
}

TEST_F(RegistrationTest, AWorkspaceReadsItsMemberProjects) {
  write("w/one/a.c");
  write("w/two/b.c");
  write("w/one/one.dsp", "SOURCE=a.c\r\n");
  write("w/two/two.dsp", "SOURCE=.\\b.c\r\n");
  write("w/nested.dsw", "Project: \"n\"=.\\ws.dsw - Package Owner=<4>\r\n");
  write("w/ws.dsw",
        "Microsoft Developer Studio Workspace File\r\n"
        "Project: \"one\"=.\\one\\one.dsp - Package Owner=<4>\r\n"
        "Project: \"two\"=\".\\two\\two.dsp\" - Package Owner=<4>\r\n"
        "Project: \"bad\" .\\two\\two.dsp\r\n");
  reg(at("w/ws.dsw"));
  EXPECT_EQ(paths(), (std::vector<std::string>{at("w/one/a.c"), at("w/two/b.c")}));
  EXPECT_STREQ(basefolder_get(0), at("w").c_str());
  // Workspaces do not nest.
  list_.clear();
  reg(at("w/nested.dsw"));
  EXPECT_EQ(list_.row_count(), 0);
  // An unreadable project contributes nothing and shows nothing.
  EXPECT_EQ(lumoscrfileset(1, at("w/none.dsp").c_str(), 0, target_), -1);
  EXPECT_EQ(read_project_pkg(0, at("w/none.dsw").c_str(), 0, target_), -1);
  EXPECT_TRUE(messages_.warnings.empty());
}

TEST_F(RegistrationTest, AProjectOverflowingTheListReportsOnce) {
  g_sys_settings.foldclr = 0;
  for (int i = 0; i < kMaxListRows - 1; ++i) list_.add_row("n", ("p" + std::to_string(i)).c_str(), "c");
  write("q/a.c");
  write("q/b.c");
  write("q/c.c");
  write("q/x.dsp", "SOURCE=*.c\r\nSOURCE=c.c\r\n");
  reg(at("q/x.dsp"));
  EXPECT_EQ(list_.row_count(), kMaxListRows);
  EXPECT_EQ(messages_.warnings.size(), 1u);
}

TEST_F(RegistrationTest, ProjectTypesAndMemberPaths) {
  EXPECT_EQ(project_type_find("DSP"), 1);
  EXPECT_EQ(project_type_find("csproj"), 6);
  EXPECT_EQ(project_type_find("cpp"), -1);
  EXPECT_EQ(project_type_find(""), -1);
  EXPECT_EQ(project_type_find(nullptr), -1);
  EXPECT_EQ(project_member_path("/a/b", ".\\c\\..\\d.c"), "/a/b/d.c");
  EXPECT_EQ(project_member_path("/a/b", "..\\..\\..\\x.c"), "/x.c");
  EXPECT_EQ(project_member_path("/a/b", "/abs//y.c"), "/abs/y.c");
  // The second byte of a double-byte character may be 0x5C: it stays.
  EXPECT_EQ(project_member_path("/a", "\x95\x5C\\t.c"), "/a/\x95\x5C/t.c");
}

}  // namespace
