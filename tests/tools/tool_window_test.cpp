// The visible run: the window "Pavlen-lumo!" with the record, its findings
// and the source around the chosen one, a message for a data file that
// cannot be used, and the real tool ending promptly when it is asked to
// close.
#include "tools/zoridudevo/tool_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <filesystem>

#include "config/startup.h"
#include "platform/process.h"
#include "tools/tool_fixture.h"
#include "ui/mouse_click.h"
#include "tools/zoridudevo/tool_output.h"

namespace {

class ToolWindow : public test::ToolFixture {
 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    src_ = dir_.file("a.c");
    test::write_bytes(src_, "int a; // TODO one\nint b;\nint c;\nint d;\nint e;\nint f; // FIXME two\n");
    pavl_data_image& im = image(0, src_);
    im.after.range_end = static_cast<std::uint32_t>(test::read_bytes(src_).size() - 1);
    im.after.total_steps = 6;
    im.after.actual_steps = 6;
    EXPECT_EQ(write_whole_file(data_, std::string(reinterpret_cast<const char*>(&im), sizeof im)), 0);
  }
  tool_arguments args() { return parse_tool_arguments({"/exec", "/f" + data_}); }

  std::string src_, data_ = dir_.file("Pa_window");
};

TEST_F(ToolWindow, ShowsTheRecordItsFindingsAndTheSourceAroundTheChosenOne) {
  TPavlenForm form(prepare_view(args()), false);
  form.show();
  EXPECT_EQ(form.windowTitle(), "Pavlen-lumo!");
  EXPECT_FALSE(form.MessageLabel->isVisible());
  ASSERT_EQ(form.FindingsList->topLevelItemCount(), 2);
  EXPECT_EQ(form.FindingsList->topLevelItem(1)->text(1), "ZD106");
  EXPECT_EQ(form.RecordList->topLevelItem(0)->text(1).toStdString(), src_);
  EXPECT_TRUE(form.SourceText->toPlainText().startsWith(">     1  int a; // TODO one\n"));

  QTreeWidgetItem* second = form.FindingsList->topLevelItem(1);
  const QRect rect = form.FindingsList->visualItemRect(second);
  test::click_at(form.FindingsList->viewport(), QPointF(rect.center()));
  const QString source = form.SourceText->toPlainText();
  EXPECT_TRUE(source.startsWith("      3  int c;\n")) << source.toStdString();
  EXPECT_TRUE(source.contains(">     6  int f; // FIXME two\n"));

  // "/r": every line of the record.
  TPavlenForm whole(prepare_view(args()), true);
  EXPECT_EQ(whole.SourceText->document()->blockCount(), 7);
}

TEST_F(ToolWindow, SaysWhyNothingIsShown) {
  test::write_bytes(data_, "PavlDat168r1 but short");
  TPavlenForm form(prepare_view(args()), false);
  form.show();
  EXPECT_TRUE(form.MessageLabel->isVisible());
  EXPECT_EQ(form.MessageLabel->text(), "The data file is shorter than a Pavlen-lumo! data file.");
  EXPECT_FALSE(form.FindingsList->isVisible());
  std::filesystem::remove(data_);
  TPavlenForm gone(prepare_view(args()), false);
  EXPECT_EQ(gone.MessageLabel->text(), "The data file cannot be opened.");

  // The record's file is gone: the record is still described.
  std::filesystem::remove(src_);
  ASSERT_EQ(write_whole_file(data_, std::string(reinterpret_cast<const char*>(image_.get()), sizeof *image_)), 0);
  TPavlenForm source_gone(prepare_view(args()), false);
  source_gone.show();
  EXPECT_EQ(source_gone.MessageLabel->text(), "The record's file cannot be opened.");
  EXPECT_TRUE(source_gone.RecordList->isVisible());
  EXPECT_EQ(source_gone.RecordList->topLevelItem(0)->text(1).toStdString(), src_);
  EXPECT_FALSE(source_gone.FindingsList->isVisible());
}

TEST_F(ToolWindow, SaysThereAreNoFindingsInsteadOfEmptyPanes) {
  // The same length as before, so the record's range still fits the file.
  test::write_bytes(src_, "int a; // aaaa one\nint b;\nint c;\nint d;\nint e;\nint f; // bbbbb two\n");
  for (bool show_all : {false, true}) {
    TPavlenForm form(prepare_view(args()), show_all);
    form.show();
    EXPECT_TRUE(form.MessageLabel->isVisible()) << show_all;
    EXPECT_EQ(form.MessageLabel->text(), "No findings in this record.");
    EXPECT_TRUE(form.RecordList->isVisible());
    EXPECT_FALSE(form.FindingsList->isVisible());
    // "/r" still shows the record's source.
    EXPECT_EQ(form.SourceText->isVisible(), show_all);
  }
}

// The staged tool, started as the program starts it: hidden, it writes its
// page and ends by itself; visible, it stays until SIGTERM and then ends at
// once.
TEST_F(ToolWindow, TheRealToolRunsHiddenAndClosesOnRequest) {
  platform::PosixProcesses procs;
  const std::string tool = std::string(MIRTO_STAGE_DIR) + "/zoridudevo";
  copy_cut(image_->settings.outpath, dir_.file("out").c_str());
  ASSERT_EQ(write_whole_file(data_, std::string(reinterpret_cast<const char*>(image_.get()), sizeof *image_)), 0);
  const std::string hidden_line = "/exec /s /n00000002 /p" + std::string("sub") + " /f" + data_;
  const platform::process_id hidden = procs.launch(tool.c_str(), hidden_line.c_str(), dir_.path().c_str());
  ASSERT_NE(hidden, platform::kNoProcess);
  EXPECT_EQ(procs.wait(hidden, 20000, {}), 0);
  EXPECT_TRUE(std::filesystem::exists(dir_.file("out/sub/00000002.html")));
  EXPECT_NE(test::read_bytes(dir_.file("out/sub/") + kFindingsFile).find("ZD106"), std::string::npos);

  const std::string visible_line = "/ml /exec /f" + data_;
  const platform::process_id visible = procs.launch(tool.c_str(), visible_line.c_str(), dir_.path().c_str());
  ASSERT_NE(visible, platform::kNoProcess);
  EXPECT_EQ(procs.wait(visible, 1500, {}), 1);  // the window stays
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(procs.close(visible, 10000, {}), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
