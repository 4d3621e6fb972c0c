/*
 * Tests the help window. When the program folder points at the stage folder, show_help opens the
 * staged page, and later calls reuse the same window. When the folder is empty, it returns -1 and
 * creates no window. Each test saves the program folder first and restores it afterwards, so
 * repointing it does not leak into other tests.
 */
#include "ui/help_window.h"

#include <gtest/gtest.h>

#include <QTextBrowser>
#include <string>

#include "config/fixed_text.h"
#include "config/startup.h"
#include "test_support.h"

namespace {

class HelpWindow : public ::testing::Test {
 protected:
  void SetUp() override { copy_cut(saved_folder_, g_program_folder); }
  void TearDown() override {
    // Closes the help window before the folder is restored, so each test starts with no window
    // open.
    close_help();
    copy_cut(g_program_folder, saved_folder_);
  }
  char saved_folder_[kPathSize];
};

TEST_F(HelpWindow, OpensTheStagedHelpPage) {
  copy_cut(g_program_folder, MIRTO_STAGE_DIR);
  ASSERT_EQ(show_help(), 0);
  THelpWindow* window = help_window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->TextBrowser1->source().toLocalFile().toStdString(), std::string(MIRTO_STAGE_DIR) + "/vidazudor.oza");
  EXPECT_EQ(window->TextBrowser1->documentTitle(), "Mirto-lumo! Help");
  EXPECT_TRUE(window->TextBrowser1->toPlainText().contains("Folder information after change"));
  // A second call raises the same window.
  ASSERT_EQ(show_help(), 0);
  // The window pointer is unchanged, so no second window was created.
  EXPECT_EQ(help_window(), window);
}

TEST_F(HelpWindow, AMissingHelpFileShowsNothing) {
  test::ScratchDir empty;
  copy_cut(g_program_folder, empty.path().c_str());
  EXPECT_EQ(show_help(), -1);
  EXPECT_EQ(help_window(), nullptr);
}

// The page documents every key that the program reads from the files it
// describes, and the command-line switches.
TEST(HelpPage, NamesEveryDefinitionAndAutoExecutionKey) {
  const std::string page = test::read_bytes(std::string(MIRTO_STAGE_DIR) + "/vidazudor.oza");
  ASSERT_FALSE(page.empty());
  const char* const keys[] = {
      "[EXTNAME]", "[NONUM]", "[COMMENT]", "[STRING]", "[CNTSTR]", "[MULTJDG]", "[HEADJDG]", "[NOCOUNT]",
      "[CLSJDG]", "[MULTSCR]", "[ALLCOUNT]", "[CMTCOUNT]", "[PREPRO]", "[SPCCOUNT]", "[MACRO]", "[NOCOMMENT]",
      "[DELSTR]", "[CLSEND]", "[CLRSTCMT]", "[STDELBYTE]", "[STRIFLG]", "[NOADDFILE]", "[STRNOTDLMT]",
      "[STEPJOIN]", "[AFTPATH]", "[BFRPATH]", "[RSLPATH]", "[RSLMODE]", "[EXEMODE]", "[RSLNAME]",
      "[MSGMODE]", "[SCHMODE]", "[SCHPATH]", "[SCHSLCT]", "[RSLSLCT]", "[PAVLPATH]", "[PAVLAUTO]",
      "[PAVLSLCT]", "[SYSPATH]", "/ml", "/ns", "/na", "/b", "/a"};
  // The key is streamed into the failure message, so a miss shows which key is absent from the
  // page.
  for (const char* key : keys) EXPECT_NE(page.find(key), std::string::npos) << key;
}

}  // namespace
