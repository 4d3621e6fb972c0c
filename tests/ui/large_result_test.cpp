// The result windows over a large result (tens of thousands of rows), driven
// by real events: the list fills, sorts by a header click and keeps its
// selection as one range; a search started from "Search" runs to its end,
// and "Abort" pressed during a search stops it. The ctest time-out is the
// hang guard.
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <string>
#include <vector>

#include "result_window_fixture.h"
#include "ui/compare_result_window.h"
#include "ui/count_result_window.h"

namespace {

constexpr int kRows = 40000;
constexpr int kLinesPerFile = 1000;

class LargeResult : public test::ResultWindowFixture {
 protected:
  // kRows records, one line each, over files of kLinesPerFile lines; the
  // line of every even record holds "needle". A compare pairs every after
  // record with the before record of the same number.
  void SetUp() override {
    ResultWindowFixture::SetUp();
    result_free();
    g_sys_settings.mdcutmax = kRows;
    ASSERT_EQ(result_alloc(), 0);
    after_list_clear();
    before_list_clear();
    compare_table_clear();
    const std::string root = scratch_.file("tree");
    std::strcpy(g_after_root, root.c_str());
    std::strcpy(g_before_root, root.c_str());
    paths_.reserve(kRows / kLinesPerFile);
    for (int f = 0; f < kRows / kLinesPerFile; ++f) {
      paths_.push_back("f" + std::to_string(f) + ".c");
      std::string text;
      std::vector<std::uint32_t> starts;
      for (int line = 0; line < kLinesPerFile; ++line) {
        starts.push_back(static_cast<std::uint32_t>(text.size()));
        text += line % 2 == 0 ? "int needle;\n" : "int other;\n";
      }
      test::write_bytes(root + "/" + paths_.back(), text);
      for (int line = 0; line < kLinesPerFile; ++line) {
        const std::string name = "m" + std::to_string(f * kLinesPerFile + line);
        for (module_rec* records : {g_after_records, g_before_records}) {
          std::int32_t& count = records == g_after_records ? g_after_count : g_before_count;
          module_rec& r = add_record(records, count, paths_.back().c_str(), name.c_str(), 1, 1, 0, 10, 0, line + 1, 0);
          r.range_start = starts[static_cast<std::size_t>(line)];
          r.range_end = r.range_start + 10;
        }
      }
    }
    for (int i = 0; i < kRows; ++i) add_pair(&g_after_records[i], &g_before_records[i], 0, 1, 0, 0, 0);
    g_current_side = 0;
    g_sys_settings.schmode = 1;
  }

  void show(TExecuteDlg* window) {
    window_.reset(window);
    window_->show();
    test::settle();
    list_ = test::child<QTreeView>(window_.get(), "ListView1");
  }
  QPushButton* button(const char* name) { return test::child<QPushButton>(window_.get(), name); }
  void click_search(const char* keyword) {
    test::child<QComboBox>(window_.get(), "ComboBox2")->setEditText(keyword);
    QTest::mouseClick(button("Button4"), Qt::LeftButton);
  }
  int selection_ranges() const { return static_cast<int>(list_->selectionModel()->selection().size()); }

  std::vector<std::string> paths_;
  std::unique_ptr<TExecuteDlg> window_;
  QTreeView* list_ = nullptr;
};

TEST_F(LargeResult, CountListSortsAndSearchesWithTheSelectionAsOneRange) {
  show(new TExecuteDlg);
  ASSERT_EQ(row_count(list_), kRows);
  EXPECT_EQ(selected(list_).size(), static_cast<std::size_t>(kRows));
  EXPECT_EQ(selection_ranges(), 1);

  click_header(list_, 0);
  EXPECT_EQ(cell(list_, 0, 0), std::to_string(kRows));
  EXPECT_EQ(selection_ranges(), 1);

  click_search("needle");
  ASSERT_EQ(column_count(list_), 7);
  EXPECT_EQ(headers(list_).back(), "needle");
  // Refilled in record order, every row selected again as one range.
  EXPECT_EQ(cell(list_, 0, 6), "1");
  EXPECT_EQ(cell(list_, 1, 6), "0");
  EXPECT_EQ(cell(list_, kRows - 2, 6), "1");
  EXPECT_EQ(selection_ranges(), 1);
  EXPECT_TRUE(button("Button4")->isVisible());
  EXPECT_TRUE(button("CancelBtn")->isEnabled());

  // A part of the rows selected stays so, as its ranges, when the search
  // column goes.
  select_only(list_, {0, 1, 2, 10});
  click_search("");
  EXPECT_EQ(column_count(list_), 6);
  EXPECT_EQ(selected(list_), (std::vector<int>{1, 2, 3, 11}));
  EXPECT_EQ(selection_ranges(), 2);
}

TEST_F(LargeResult, AbortPressedDuringACountSearchStopsIt) {
  show(new TExecuteDlg);
  // "Abort" is pressed as soon as the search lets the window handle events.
  bool pressed = false;
  QTimer presser;
  presser.setInterval(0);
  QObject::connect(&presser, &QTimer::timeout, [&] {
    QPushButton* abort = button("Button5");
    if (pressed || !abort->isVisible() || !abort->isEnabled()) return;
    pressed = true;
    QTest::mouseClick(abort, Qt::LeftButton);
  });
  presser.start();
  click_search("needle");
  presser.stop();
  ASSERT_TRUE(pressed);
  // The search ended early: the last records, which hold the keyword, were
  // not searched; the window is back at rest.
  ASSERT_EQ(column_count(list_), 7);
  EXPECT_EQ(cell(list_, kRows - 2, 6), "0");
  EXPECT_TRUE(button("Button5")->isHidden());
  EXPECT_TRUE(button("Button4")->isVisible());
  EXPECT_TRUE(button("Button4")->isEnabled());
  EXPECT_EQ(selection_ranges(), 1);
}

TEST_F(LargeResult, CompareListSearchesBothVersions) {
  g_current_side = 1;
  show(new TExecuteDlg2);
  ASSERT_EQ(row_count(list_), kRows);
  click_search("needle");
  ASSERT_EQ(column_count(list_), 11);
  EXPECT_EQ(cell(list_, kRows - 2, 9), "1");
  EXPECT_EQ(cell(list_, kRows - 2, 10), "1");
  EXPECT_EQ(cell(list_, kRows - 1, 10), "0");
  EXPECT_EQ(selection_ranges(), 1);
}

}  // namespace
