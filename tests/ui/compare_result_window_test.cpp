// The compare result window on real widgets: its list, saving with the
// compare filters, the search over both versions with two columns, and the
// set-up after the property window.
#include "ui/compare_result_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QtTest/QTest>

#include "config/keyword_state.h"
#include "engine/count/pavl_batch.h"
#include "results/report_rules.h"
#include "result_window_fixture.h"
#include "ui/compare_property_window.h"

namespace {

using Texts = std::vector<std::string>;
using Numbers = std::vector<int>;

// Fills the compare tables through fill_compare. show() builds a fresh TExecuteDlg2 and installs a
// save picker. The picker records the suffix, the starting filter index and the number of filters,
// then answers with answer_name_ and answer_index_. After the window has settled, show() finds its
// ListView1.
class CompareResultWindow : public test::ResultWindowFixture {
 protected:
  void SetUp() override {
    ResultWindowFixture::SetUp();
    fill_compare();
  }

  void show() {
    window_ = std::make_unique<TExecuteDlg2>();
    window_->set_save_picker([this](QWidget*, const QString& suffix, const QStringList& filters, int& index,
                                    QString& name) {
      picked_suffix_ = suffix.toStdString();
      picked_index_ = index;
      picked_filters_ = static_cast<int>(filters.size());
      name = QString::fromStdString(answer_name_);
      index = answer_index_;
      return true;
    });
    window_->show();
    test::settle();
    list_ = test::child<QTreeView>(window_.get(), "ListView1");
  }
  // Points the picker's answer at a scratch file and filter, saves through OKBtnClick and returns
  // the file's bytes.
  std::string save(const char* name, int filter) {
    answer_name_ = scratch_.file(name);
    answer_index_ = filter;
    window_->OKBtnClick();
    return test::read_bytes(answer_name_);
  }
  // Text up to the first CR; with no CR, find gives npos and the whole text comes back.
  static std::string first_line(const std::string& text) { return text.substr(0, text.find('\r')); }

  std::unique_ptr<TExecuteDlg2> window_;
  QTreeView* list_ = nullptr;
  std::string picked_suffix_;
  int picked_index_ = 0;
  int picked_filters_ = 0;
  std::string answer_name_;
  int answer_index_ = 1;
};

TEST_F(CompareResultWindow, OneRowPerComparisonRow) {
  g_sys_settings.cmtspccnt = 1;  // no comment columns in a compare list
  show();
  EXPECT_EQ(headers(list_), (Texts{"No.", "Path", "Module name", "Kind", "New", "Original", "Changed", "Re-used",
                                   "Deleted"}));
  EXPECT_EQ(list_->columnWidth(1), 160);
  ASSERT_EQ(row_count(list_), 5);
  EXPECT_EQ(row_texts(list_, 1), (Texts{"2", "/src/new/a.c", "Foo::run", "c", "5", "15", "3", "0", "2"}));
  // A deleted module shows its before-change record.
  EXPECT_EQ(row_texts(list_, 4), (Texts{"5", "/src/old/c.c", "Foo::old", "c", "0", "0", "0", "0", "6"}));
  // Every row is selected after activation.
  EXPECT_EQ(selected(list_).size(), 5u);

  // Its own sort state; "Deleted" by value.
  click_header(list_, 8);
  // A click on column 8, "Deleted", is stored as 9 in the compare window's own sort key,
  // g_result_sort2.
  EXPECT_EQ(g_result_sort2, 9);
  EXPECT_EQ(numbers(list_), (Numbers{1, 3, 4, 2, 5}));

  window_->hide();
  // viewcls takes effect only at the next activation, which also resets the sort key to 1.
  g_sys_settings.viewcls = 1;
  window_->show();
  test::settle();
  EXPECT_EQ(headers(list_)[2], "Class name");
  EXPECT_EQ(row_texts(list_, 4)[2], "Foo");
  EXPECT_EQ(g_result_sort2, 1);
}

TEST_F(CompareResultWindow, SavesWithTheCompareFilters) {
  show();
  const std::string module_csv = save("m.csv", 1);
  EXPECT_EQ(picked_filters_, 9);
  EXPECT_EQ(picked_suffix_, "csv");
  // rfind with a start position of 0 only matches at the start, so this checks that the first line
  // is the module-level CSV header.
  EXPECT_EQ(first_line(module_csv).rfind("Path name after change,Path name before change,Module name,", 0), 0u);
  // Filter 4 is the file-level CSV; an ".html" name with it is the module
  // level HTML; a ".tag" name the module-level CSV.
  const std::string file_csv = save("f.csv", 4);
  // Choosing filter 4 is remembered as cmpsvmode 3.
  EXPECT_EQ(g_sys_settings.cmpsvmode, 3);
  EXPECT_EQ(first_line(file_csv).rfind("Path name after change,Path name before change,New number of steps", 0), 0u);
  EXPECT_NE(save("m.html", 4).find("<html"), std::string::npos);
  // The picker opened at filter 4, the one chosen at the previous save.
  EXPECT_EQ(picked_index_, 4);
  // A ".tag" name with filter 1 gives the same header line as the module-level CSV.
  EXPECT_EQ(first_line(save("m.tag", 1)), first_line(module_csv));
  EXPECT_TRUE(messages_.warnings.empty());
}

// Writes an after-change tree under new/ and a before-change tree under old/, and gives each
// record a range over its file's whole text. After-change records 0 and 1 lie in a.c, 2 in b.c and
// 3 in A.C. Before-change records 0, 1 and 3 lie in a.c and 2 in c.c. schmode 1 selects the
// keyword search.
class CompareSearch : public CompareResultWindow {
 protected:
  void SetUp() override {
    CompareResultWindow::SetUp();
    const std::string after = scratch_.file("new");
    const std::string before = scratch_.file("old");
    std::strcpy(g_after_root, after.c_str());
    std::strcpy(g_before_root, before.c_str());
    file(after + "/a.c", "foo foo\n", g_after_records, {0, 1});
    file(after + "/b.c", "x\n", g_after_records, {2});
    file(after + "/A.C", "foo\n", g_after_records, {3});
    file(before + "/a.c", "foo\n", g_before_records, {0, 1, 3});
    file(before + "/c.c", "bar\n", g_before_records, {2});
    g_sys_settings.schmode = 1;
  }
  // Writes the file and gives the records its whole text as their range.
  static void file(const std::string& path, const std::string& text, module_rec* records, std::vector<int> which) {
    test::write_bytes(path, text);
    for (int i : which) {
      records[i].range_start = 0;
      // The end is inclusive, the index of the last byte: "foo foo\n" has 8 bytes and ends at 7.
      // An empty text would wrap size() - 1 around.
      records[i].range_end = static_cast<std::uint32_t>(text.size() - 1);
    }
  }
  std::vector<std::string> column(int k) {
    std::vector<std::string> out;
    for (int i = 0; i < row_count(list_); ++i) out.push_back(cell(list_, i, k));
    return out;
  }
  void search(const char* text) {
    test::child<QComboBox>(window_.get(), "ComboBox2")->setEditText(QString::fromUtf8(text));
    test::child<QPushButton>(window_.get(), "Button4")->click();
  }
};

TEST_F(CompareSearch, BothVersionsGetAColumn) {
  show();
  search("foo");
  ASSERT_EQ(column_count(list_), 11);
  EXPECT_EQ(headers(list_)[9], "Word after change");
  EXPECT_EQ(headers(list_)[10], "Word before change");
  // A "2" stands for a record whose range covers "foo foo" in full; the single "foo" files give 1.
  EXPECT_EQ(column(9), (Texts{"2", "2", "0", "1", "0"}));
  EXPECT_EQ(column(10), (Texts{"1", "1", "0", "1", "0"}));
  EXPECT_STREQ(g_search_title_after, "Word after change(foo)");
  // Both new columns are brought into view.
  EXPECT_TRUE(column_in_view(list_, 9));
  EXPECT_TRUE(column_in_view(list_, 10));

  // Closing keeps the columns; the next activation removes them.
  window_->close();
  EXPECT_EQ(column_count(list_), 11);
  window_->show();
  test::settle();
  // Reactivation drops both search columns and empties the stored search title.
  EXPECT_EQ(column_count(list_), 9);
  EXPECT_EQ(g_search_title_after[0], '\0');
}

TEST_F(CompareSearch, AfterASearchTheNamesAndTheNewColumnsStayInView) {
  // More rows than the list shows: the vertical scroll bar is there.
  for (int i = 0; i < 40; ++i) add_pair(&g_after_records[2], nullptr, 1, 0, 0, 0, 0);
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    show();
    use_dpi(window_.get(), dpi);
    window_->resize(641, 460);
    test::settle();
    auto* box = test::child<QComboBox>(window_.get(), "ComboBox2");
    box->lineEdit()->setFocus();
    QTest::keyClicks(box->lineEdit(), "foo");
    QTest::mouseClick(test::child<QPushButton>(window_.get(), "Button4"), Qt::LeftButton);
    test::settle();
    ASSERT_EQ(column_count(list_), 11);
    EXPECT_TRUE(list_->verticalScrollBar()->isVisible());
    expect_beside_the_names(list_, 3, 9);
    expect_beside_the_names(list_, 3, 10);
    // The next activation puts the columns back in their places.
    window_->close();
    window_->show();
    test::settle();
    ASSERT_EQ(column_count(list_), 9);
    // Each visual index equals its logical one, so no column is left moved.
    for (int c = 0; c < 9; ++c) EXPECT_EQ(list_->header()->visualIndex(c), c);
    window_.reset();
  }
}

TEST_F(CompareSearch, ThePropertyWindowRemovesTheSearchColumns) {
  show();
  search("foo");
  // Row 2 pairs an after-change b.c record with no before-change record.
  select_only(list_, {2});
  test::ResultModalDriver driver([](QWidget* modal) {
    auto* property = qobject_cast<TOKBottomDlg3*>(modal);
    if (property == nullptr) return false;
    // A row with only an after-change record: no before-change path.
    EXPECT_EQ(test::child<QLineEdit>(property, "Edit1")->text().toStdString(), g_after_root + std::string("/b.c"));
    EXPECT_EQ(test::child<QLineEdit>(property, "Edit2")->text().trimmed(), "");
    EXPECT_EQ(test::child<QLineEdit>(property, "Edit4")->text(), "8");
    property->accept();
    return true;
  });
  window_->Button2Click();
  EXPECT_EQ(driver.handled, 1);
  EXPECT_EQ(column_count(list_), 9);
  // The keyword slots are emptied along with the search columns.
  EXPECT_EQ(get_keyword_slots(), 0);
  EXPECT_EQ(selected(list_).size(), 5u);
}

TEST_F(CompareSearch, KindFiveTalliesBothFindingsFiles) {
  // Kind 5 reads findings files: path in CSV column 1, line in 2, data in 3.
  g_sys_settings.schmode = 5;
  g_sys_settings.csvpatno = 1;
  g_sys_settings.csvlinno = 2;
  g_sys_settings.csvdatno = 3;
  const std::string after = scratch_.file("after.csv");
  const std::string before = scratch_.file("before.csv");
  test::write_bytes(after, g_after_root + std::string("/b.c,1,W\n"));
  test::write_bytes(before, g_before_root + std::string("/c.c,2,W\n") + g_before_root + "/c.c,3,W\n");
  std::strcpy(g_sys_settings.csvapath, after.c_str());
  std::strcpy(g_sys_settings.csvbpath, before.c_str());
  test::FakeAnalysisDialogs dialogs;
  show();
  search("");
  EXPECT_EQ(dialogs.result_files_shown, 1);
  ASSERT_EQ(column_count(list_), 11);
  EXPECT_EQ(headers(list_)[9], "Warning after change");
  EXPECT_EQ(headers(list_)[10], "Warning before change");
  EXPECT_EQ(column(9), (Texts{"0", "0", "1", "0", "0"}));
  EXPECT_EQ(column(10), (Texts{"0", "0", "0", "0", "2"}));

  // Cancelled: no tally; the dialog's closing set the window up again,
  // which removed the search columns.
  dialogs.answer = false;
  search("");
  EXPECT_EQ(dialogs.result_files_shown, 2);
  EXPECT_EQ(column_count(list_), 9);
  // The cancelled search leaves the before-change record's hits from the earlier tally at 2.
  EXPECT_EQ(g_compare_pairs_tbl[4].before_rec->search_hits[0], 2);
}

TEST_F(CompareResultWindow, SeveralRowsGoToTheBatchAsComparisonRows) {
  make_tool();
  show();
  // Rows 0 and 4 are selected, so only pairs 0 and 4 are marked for the batch, which runs in mode
  // 1 with a total of 2.
  select_only(list_, {0, 4});
  test::FakeAnalysisDialogs dialogs;
  window_->X1Click();
  EXPECT_EQ(dialogs.batches, 1);
  EXPECT_EQ(g_pavl_batch_mode, 1);
  EXPECT_EQ(g_pavl_total, 2);
  EXPECT_EQ(g_compare_pairs_tbl[0].pair_marked, 1);
  EXPECT_EQ(g_compare_pairs_tbl[1].pair_marked, 0);
  EXPECT_EQ(g_compare_pairs_tbl[4].pair_marked, 1);
}

TEST_F(CompareResultWindow, OpeningRowsWithoutEditorShowsTheProperties) {
  show();
  // One row while the tool is missing: the hand-off attempt, nothing opens.
  select_only(list_, {4});
  window_->ListView1DblClick();
  EXPECT_TRUE(test::child<QPushButton>(window_.get(), "Button3")->isHidden());
  // Two rows open the property window, which shows "Multiple selection" in place of a single path.
  select_only(list_, {3, 4});
  test::ResultModalDriver driver([](QWidget* modal) {
    auto* property = qobject_cast<TOKBottomDlg3*>(modal);
    if (property == nullptr) return false;
    EXPECT_EQ(test::child<QLineEdit>(property, "Edit2")->text(), "Multiple selection");
    EXPECT_EQ(test::child<QLineEdit>(property, "Edit7")->text(), "3");
    EXPECT_EQ(test::child<QLineEdit>(property, "Edit16")->text(), "6");
    property->accept();
    return true;
  });
  window_->ListView1DblClick();
  EXPECT_EQ(driver.handled, 1);
}

}  // namespace
