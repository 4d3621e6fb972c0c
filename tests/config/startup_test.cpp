/*
 * Tests the startup steps: reading the /ml switch from the command line, cutting the program
 * folder out of the executable's path, choosing the program and temporary folders in init_folders,
 * and building the help file path. Each test first presets the globals it checks to other values,
 * so a value left over from an earlier call cannot make a case pass.
 */
#include "config/startup.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "settings_fixture.h"

namespace {

using StartupTest = test::SettingsFixture;

TEST_F(StartupTest, MlSwitchIsOneWholeParameterIgnoringCase) {
  struct {
    std::vector<const char*> args;
    std::int16_t ml;
  } cases[] = {
      {{"prog"}, 0},
      {{"prog", "/ml"}, 1},
      {{"prog", "/ML"}, 1},
      {{"prog", "/Ml"}, 1},
      {{"prog", "/ns", "/a", "x.lmc", "/mL"}, 1},
      {{"prog", "/mlx"}, 0},
      {{"prog", "-ml"}, 0},
      {{"prog", "ml"}, 0},
      {{"prog", " /ml"}, 0},
      {{"/ml"}, 0},  // the program's own path is not a parameter
  };
  for (const auto& c : cases) {
    // Seven is never a parse result, so every case shows the switch being written: 1 only for a
    // case-blind exact "/ml" after the program path, and 0 for everything else, including no
    // parameters at all.
    g_ml_mode = 7;
    EXPECT_EQ(parse_command_line(static_cast<int>(c.args.size()), c.args.data()), 0);
    EXPECT_EQ(g_ml_mode, c.ml) << c.args.back();
  }
}

TEST_F(StartupTest, ProgramFolderIsEverythingBeforeTheLastSeparator) {
  struct {
    std::string exe;
    std::string folder;
  } cases[] = {
      {"/Tools/Prog/x", "/Tools/Prog"},
      {"/x", ""},
      {"x", ""},
      {"/" + std::string(520, 'a') + "/x", "/" + std::string(520, 'a')},  // 521 bytes fit
      {"/" + std::string(521, 'a') + "/x", ""},                           // 522 do not
  };
  for (const auto& c : cases) {
    // The stale text shows that failing cases also overwrite the folder. A folder part of 522
    // bytes leaves it empty rather than cutting it short.
    copy_cut(g_program_folder, "stale");
    EXPECT_EQ(set_program_folder_from(c.exe.c_str()), 0);
    EXPECT_EQ(std::string(g_program_folder), c.folder) << c.exe;
  }
}

TEST_F(StartupTest, InitFoldersTakesTheExecutablesFolderAndTemp) {
  const char* old_temp = std::getenv("TEMP");
  const std::string saved_temp = old_temp ? old_temp : "";
  // The expected folder is read from the running test binary itself, so mode 0 is checked against
  // the real executable's folder.
  const std::string exe_folder = std::filesystem::canonical("/proc/self/exe").parent_path().string();

  ::setenv("TEMP", "/some/temp", 1);
  g_default_sysfile = 0;
  EXPECT_EQ(init_folders(0), 0);
  EXPECT_EQ(std::string(g_program_folder), exe_folder);
  EXPECT_STREQ(g_temp_folder, "/some/temp");
  EXPECT_EQ(g_default_sysfile, 1);

  // TEMP is converted to CP932 like every other path; one that CP932 cannot
  // hold, an empty one or none at all leaves the program folder.
  ::setenv("TEMP", "/t/\xe6\xbc\xa2", 1);
  EXPECT_EQ(init_folders(0), 0);
  EXPECT_STREQ(g_temp_folder, "/t/\x8a\xbf");
  for (const char* unusable : {"/t/\xf0\x9f\x98\x80", "/t/\xff", ""}) {
    ::setenv("TEMP", unusable, 1);
    EXPECT_EQ(init_folders(0), 0);
    // A fallback shows as g_temp_folder pointing at the program folder buffer itself, not as a
    // copy holding equal text.
    EXPECT_EQ(g_temp_folder, static_cast<const char*>(g_program_folder)) << unusable;
  }
  ::unsetenv("TEMP");
  EXPECT_EQ(init_folders(0), 0);
  EXPECT_EQ(g_temp_folder, static_cast<const char*>(g_program_folder));

  // Any other mode does nothing.
  copy_cut(g_program_folder, "/unchanged");
  g_default_sysfile = 0;
  EXPECT_EQ(init_folders(1), 0);
  EXPECT_STREQ(g_program_folder, "/unchanged");
  EXPECT_EQ(g_default_sysfile, 0);

  if (old_temp) ::setenv("TEMP", saved_temp.c_str(), 1);
  g_temp_folder = g_program_folder;
}

TEST_F(StartupTest, WithoutTempAProgramFolderTheUserCannotWriteGivesThePrivateFolder) {
  const char* old_temp = std::getenv("TEMP");
  const std::string saved_temp = old_temp ? old_temp : "";
  ::unsetenv("TEMP");
  const std::string runtime = dir_.file("runtime");
  // The build tree is root's when the tests run as root: the throw-away user
  // may not write there.
  const int chosen = test::run_as_other_user(runtime, [&runtime] {
    init_folders(0);
    // The child returns 1 for the program folder, 0 for the private runtime folder and 2 for
    // anything else, so an unexpected folder fails both expectations below.
    if (g_temp_folder == static_cast<const char*>(g_program_folder)) return 1;
    return std::string(g_temp_folder) == runtime ? 0 : 2;
  });
  // A user's own build tree takes their files.
  EXPECT_EQ(chosen, ::geteuid() == 0 ? 0 : 1);
  if (old_temp) ::setenv("TEMP", saved_temp.c_str(), 1);
}

TEST_F(StartupTest, HelpFileIsInTheProgramFolder) {
  char out[kPathSize + 16];
  copy_cut(g_program_folder, "/Tools/Prog");
  EXPECT_EQ(help_file_path(out, sizeof out), 0);
  EXPECT_STREQ(out, "/Tools/Prog/vidazudor.oza");
  // With an empty folder the separator is still written, which gives a path at the root.
  g_program_folder[0] = '\0';
  help_file_path(out, sizeof out);
  EXPECT_STREQ(out, "/vidazudor.oza");
  char small[8];
  // A buffer too small for the whole path gets an empty string, not a truncated one.
  help_file_path(small, sizeof small);
  EXPECT_STREQ(small, "");
}

}  // namespace
