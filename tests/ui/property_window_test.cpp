// The property windows over marked records and comparison rows: their
// figures, which rows they show with the settings, their height, and the
// static-analysis button.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "engine/count/pavl_batch.h"
#include "result_window_fixture.h"
#include "results/totals.h"
#include "ui/compare_property_window.h"
#include "ui/count_property_window.h"

namespace {

// open shows a window and settles events so the layout is done before any geometry check. shown
// tests isHidden, so the answer does not depend on the parent's visibility. label_shown finds a
// label by its caption and fails the test if there is none.
class PropertyWindows : public test::ResultWindowFixture {
 protected:
  template <class Window>
  std::unique_ptr<Window> open() {
    auto window = std::make_unique<Window>();
    window->show();
    test::settle();
    return window;
  }
  static QString text(QWidget* window, const char* edit) { return test::child<QLineEdit>(window, edit)->text(); }
  static bool shown(QWidget* window, const char* edit) { return !test::child<QWidget>(window, edit)->isHidden(); }
  static bool label_shown(QWidget* window, const char* caption) {
    for (QLabel* label : window->findChildren<QLabel*>())
      if (label->text() == caption) return !label->isHidden();
    ADD_FAILURE() << caption;
    return false;
  }
};

TEST_F(PropertyWindows, CountFiguresOfOneRecord) {
  fill_count();
  g_after_records[2].marked = 1;  // Foo::run: 30, 20, 5 empty, 200 of 1200 comment bytes
  auto window = open<TOKBottomDlg1>();
  EXPECT_EQ(window->windowTitle(), "Mirto-lumo! Property");
  EXPECT_EQ(text(window.get(), "Edit1"), "/src/new/a.c");
  EXPECT_EQ(text(window.get(), "Edit2"), "Foo::run");
  EXPECT_EQ(text(window.get(), "Edit3"), "30");
  EXPECT_EQ(text(window.get(), "Edit4"), "20");
  // 200 of 1200 comment bytes is 16.67 percent, shown as "16.6", so the rate keeps one decimal
  // without rounding up.
  EXPECT_EQ(text(window.get(), "Edit7"), "16.6");
  // Without [MDCNTFLG] and [CMTSPCCNT] the window ends at "Actual".
  for (const char* edit : {"Edit5", "Edit6", "Edit8", "Edit9"}) EXPECT_FALSE(shown(window.get(), edit)) << edit;
  EXPECT_FALSE(label_shown(window.get(), "Number of classes"));
  const int short_height = window->height();
  const QWidget* panel = test::child<QWidget>(window.get(), "Panel1");
  const QWidget* ok = test::child<QWidget>(window.get(), "OKBtn");
  // The panel ends 13 px below Edit4, the OK button sits 11 px below the panel, and the window
  // ends 10 px below the button.
  EXPECT_EQ(panel->height(), test::child<QWidget>(window.get(), "Edit4")->geometry().bottom() + 1 + 13);
  EXPECT_EQ(ok->y(), panel->geometry().bottom() + 1 + 11);
  // No empty strip under the buttons: the progress label shares their row.
  EXPECT_EQ(window->height(), ok->geometry().bottom() + 1 + 10);
  const QWidget* progress = test::child<QWidget>(window.get(), "Label9");
  EXPECT_EQ(progress->y(), ok->y());
  EXPECT_LE(progress->geometry().right(), test::child<QWidget>(window.get(), "PavlBtn")->x());
  EXPECT_FALSE(shown(window.get(), "PavlBtn"));  // no tool

  // By lines, a record without steps has the rate 0.
  g_sys_settings.cmtpermode = 1;
  g_sys_settings.mdcntflg = 1;
  g_sys_settings.cmtspccnt = 1;
  g_after_records[2].total_steps = 0;
  g_after_records[2].actual_steps = 0;
  g_after_records[2].empty_steps = 0;
  // FormActivate rereads the settings and the record, and the window grows to fit the rows now
  // shown.
  window->FormActivate();
  EXPECT_EQ(text(window.get(), "Edit7"), "0");
  EXPECT_TRUE(shown(window.get(), "Edit6"));
  EXPECT_TRUE(shown(window.get(), "Edit9"));
  EXPECT_TRUE(label_shown(window.get(), "Empty of steps"));
  EXPECT_GT(window->height(), short_height);
}

TEST_F(PropertyWindows, CountFiguresOfSeveralRecords) {
  fill_count();
  g_sys_settings.mdcntflg = 1;
  g_sys_settings.cmtspccnt = 1;
  for (int i : {1, 2, 4}) g_after_records[i].marked = 1;
  g_marked_rows = 3;
  std::int32_t classes = 0, modules = 0;
  count_cls_mod(&classes, &modules);
  make_tool();
  auto window = open<TOKBottomDlg1>();
  EXPECT_EQ(text(window.get(), "Edit1"), "Multiple selection");  // a.c and A.C
  EXPECT_EQ(text(window.get(), "Edit2"), "Multiple selection");
  EXPECT_EQ(text(window.get(), "Edit3"), "55");
  EXPECT_EQ(text(window.get(), "Edit8"), "8");  // 55 - 39 - 8
  EXPECT_EQ(text(window.get(), "Edit9"), "8");
  EXPECT_EQ(text(window.get(), "Edit5"), QString::number(classes));
  EXPECT_EQ(text(window.get(), "Edit6"), QString::number(modules));
  EXPECT_TRUE(test::child<QLabel>(window.get(), "Label9")->text().isEmpty());
  ASSERT_TRUE(shown(window.get(), "PavlBtn"));

  // Several marked records go to the batch through the output-folder dialog;
  // the window stays open and is set up again.
  test::FakeAnalysisDialogs dialogs;
  test::child<QPushButton>(window.get(), "PavlBtn")->click();
  EXPECT_EQ(dialogs.output_folder_shown, 1);
  EXPECT_EQ(dialogs.batches, 1);
  EXPECT_EQ(g_pavl_batch_mode, 0);
  EXPECT_EQ(g_pavl_total, 3);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(PropertyWindows, CompareFigures) {
  fill_compare();
  g_sys_settings.mdcntflg = 1;
  for (int i : {0, 1, 4}) g_compare_pairs_tbl[i].pair_marked = 1;
  g_marked_rows = 3;
  cls_mod_numbers numbers{};
  count_cls_mod_cmp(numbers);
  auto window = open<TOKBottomDlg3>();
  EXPECT_EQ(text(window.get(), "Edit1"), "/src/new/a.c");
  EXPECT_EQ(text(window.get(), "Edit2"), "Multiple selection");  // a.c and c.c
  EXPECT_EQ(text(window.get(), "Edit3"), "Multiple selection");
  // Expected step figures for the three marked comparison rows.
  const std::pair<const char*, int> steps[] = {
      {"Edit4", 6}, {"Edit5", 20}, {"Edit6", 3}, {"Edit7", 0}, {"Edit16", 8}};
  for (const auto& [edit, value] : steps) EXPECT_EQ(text(window.get(), edit), QString::number(value)) << edit;
  const std::pair<const char*, int> cls[] = {
      {"Edit8", numbers.classes[0]},  {"Edit9", numbers.classes[1]},  {"Edit10", numbers.classes[2]},
      {"Edit11", numbers.classes[3]}, {"Edit12", numbers.modules[0]}, {"Edit13", numbers.modules[1]},
      {"Edit14", numbers.modules[2]}, {"Edit15", numbers.modules[3]}};
  for (const auto& [edit, value] : cls) EXPECT_EQ(text(window.get(), edit), QString::number(value)) << edit;
  EXPECT_TRUE(label_shown(window.get(), "Modified"));
  const int full_height = window->height();

  // With mdcntflg off the class and module rows are hidden and the window gets shorter, while the
  // step rows stay.
  g_sys_settings.mdcntflg = 0;
  window->FormActivate();
  EXPECT_FALSE(shown(window.get(), "Edit8"));
  EXPECT_FALSE(shown(window.get(), "Edit15"));
  EXPECT_FALSE(label_shown(window.get(), "Number of modules"));
  EXPECT_TRUE(label_shown(window.get(), "Number of steps"));
  EXPECT_LT(window->height(), full_height);
}

}  // namespace
