// The count result window on real widgets: its list, columns, sorting,
// selection, clipboard, saving, keyword search, property window and the
// static-analysis actions.
#include "ui/count_result_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QtTest/QTest>
#include <filesystem>

#include "config/keyword_state.h"
#include "engine/count/pavl_batch.h"
#include "engine/count/stop_flag.h"
#include "results/report_rules.h"
#include "result_window_fixture.h"
#include "ui/count_property_window.h"

namespace {

using Texts = std::vector<std::string>;
using Numbers = std::vector<int>;

class CountResultWindow : public test::ResultWindowFixture {
 protected:
  void SetUp() override {
    ResultWindowFixture::SetUp();
    fill_count();
  }

  // Shows the window and lets its set-up run.
  void show() {
    window_ = std::make_unique<TExecuteDlg>();
    window_->set_save_picker([this](QWidget*, const QString& suffix, const QStringList& filters, int& index,
                                    QString& name) {
      ++picks_;
      picked_suffix_ = suffix.toStdString();
      picked_index_ = index;
      picked_filters_ = filters;
      if (answer_name_.empty()) return false;
      name = QString::fromStdString(answer_name_);
      index = answer_index_;
      return true;
    });
    window_->show();
    test::settle();
    list_ = test::child<QTreeView>(window_.get(), "ListView1");
  }
  QPushButton* button(const char* name) { return test::child<QPushButton>(window_.get(), name); }

  std::unique_ptr<TExecuteDlg> window_;
  QTreeView* list_ = nullptr;
  int picks_ = 0;
  std::string picked_suffix_;
  int picked_index_ = 0;
  QStringList picked_filters_;
  std::string answer_name_;
  int answer_index_ = 1;
};

TEST_F(CountResultWindow, ActivationFillsTheListAndSelectsEveryRow) {
  show();
  EXPECT_EQ(window_->windowTitle(), "Mirto-lumo! Execution result");
  EXPECT_EQ(headers(list_),
            (Texts{"No.", "Path", "Module name", "Kind", "Total number of steps", "Actual number of steps"}));
  EXPECT_EQ(list_->columnWidth(1), 240);
  // A caption wider than its designed width widens its column.
  const QFontMetrics metrics = list_->header()->fontMetrics();
  EXPECT_EQ(list_->columnWidth(0), 48);
  EXPECT_GT(list_->columnWidth(4), metrics.horizontalAdvance("Total number of steps"));
  EXPECT_GT(list_->columnWidth(5), metrics.horizontalAdvance("Actual number of steps"));
  ASSERT_EQ(row_count(list_), 5);
  EXPECT_EQ(row_texts(list_, 2), (Texts{"3", "/src/new/a.c", "Foo::run", "c", "30", "20"}));
  EXPECT_EQ(selected(list_), (Numbers{1, 2, 3, 4, 5}));
  EXPECT_TRUE(button("OKBtn")->isEnabled());
  EXPECT_TRUE(button("Button2")->isEnabled());
  EXPECT_TRUE(button("CancelBtn")->isEnabled());
  // No tool in the program folder, no search kind: no "Pavlen-lumo!" and no
  // search controls, and the bottom panel is the low one.
  EXPECT_TRUE(button("Button3")->isHidden());
  EXPECT_TRUE(button("Button4")->isHidden());
  EXPECT_TRUE(button("Button5")->isHidden());
  EXPECT_EQ(test::child<QWidget>(window_.get(), "Panel3")->height(), 46);
  EXPECT_EQ(g_result_sort, 1);
}

// The pixels of a module name cell as the view draws it, for a name with a
// trailing underscore and the same name without it, two rows further down
// (the same background, and the same offset from the device pixels on a
// scaled screen): they differ by the underscore alone, so the pixels that
// differ are the underscore's, and neither the row's bottom nor its grid
// line may cover them. Rows at either offset, unselected and selected, with
// the fonts of 72 to 192 dots per inch (96 and 144 among them: where the
// underscore falls depends on the font's size); ctest runs it once more on
// a screen scaled by 1.5 (144 dpi in device pixels).
TEST_F(CountResultWindow, UnderscoresInNamesAreDrawn) {
  for (const char* name : {"deflateInit2_", "deflateInit2_", "deflateInit2", "deflateInit2"})
    add_record(g_after_records, g_after_count, "z.c", name, 5, 5, 0, 50, 0, 1, 0);
  const int first = g_after_count - 4;
  for (int dpi = 72; dpi <= 192; dpi += 6) {
    for (bool selected : {false, true}) {
      show();
      use_dpi(window_.get(), dpi);
      list_->setFocus();
      // Wide enough that no name is cut short with an ellipsis.
      list_->setColumnWidth(2, list_->fontMetrics().horizontalAdvance("deflateInit2_") + 40);
      ASSERT_EQ(cell(list_, first, 2), "deflateInit2_");
      if (selected) {
        select_only(list_, {first, first + 1, first + 2, first + 3});
      } else {
        list_->clearSelection();
      }
      list_->scrollTo(list_->model()->index(first + 3, 2));
      test::settle();
      const QImage view = list_->viewport()->grab().toImage();
      const qreal ratio = view.devicePixelRatio();
      const QColor text =
          list_->palette().color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);
      for (int with = first; with < first + 2; ++with) {
        SCOPED_TRACE(testing::Message() << dpi << " dpi, " << (selected ? "selected" : "not selected") << ", row "
                                        << with);
        const QRect a = list_->visualRect(list_->model()->index(with, 2));
        const QRect b = list_->visualRect(list_->model()->index(with + 2, 2));
        ASSERT_EQ(a.size(), b.size());
        int differ = 0, text_like = 0;
        for (int y = 0; y < qRound(a.height() * ratio); ++y) {
          for (int x = 0; x < qRound(a.width() * ratio); ++x) {
            const QColor pa = view.pixelColor(qRound(a.x() * ratio) + x, qRound(a.y() * ratio) + y);
            const QColor pb = view.pixelColor(qRound(b.x() * ratio) + x, qRound(b.y() * ratio) + y);
            if (pa == pb) continue;
            ++differ;
            // Drawn in the text's colour, or nearer to it.
            if (std::abs(pa.lightness() - text.lightness()) < std::abs(pb.lightness() - text.lightness()))
              ++text_like;
          }
        }
        EXPECT_GE(text_like, qRound(3 * ratio)) << "the underscore's pixels are not drawn (" << differ << " differ)";
      }
      window_.reset();
    }
  }
}

TEST_F(CountResultWindow, ColumnsFollowTheSettingsAtEveryActivation) {
  g_sys_settings.viewcls = 1;
  g_sys_settings.cmtspccnt = 1;
  g_sys_settings.schmode = 2;
  make_tool();
  show();
  EXPECT_EQ(headers(list_), (Texts{"No.", "Path", "Class name", "Module name", "Kind", "Total number of steps",
                                   "Actual number of steps", "Comment", "Empty"}));
  EXPECT_EQ(row_texts(list_, 2), (Texts{"3", "/src/new/a.c", "Foo", "Foo::run", "c", "30", "20", "5", "5"}));
  EXPECT_FALSE(button("Button3")->isHidden());
  EXPECT_FALSE(button("Button4")->isHidden());
  EXPECT_EQ(test::child<QWidget>(window_.get(), "Panel3")->height(), 78);
  EXPECT_EQ(test::child<QComboBox>(window_.get(), "ComboBox1")->currentIndex(), 1);
  EXPECT_EQ(test::child<QLabel>(window_.get(), "Label1")->text(), "Under suspension");
  // The buttons stand right to left from "Exit", 6 pixels apart.
  EXPECT_EQ(button("OKBtn")->x() + button("OKBtn")->width() + 6, button("CancelBtn")->x());
  EXPECT_EQ(button("Button3")->x() + button("Button3")->width() + 6, button("OKBtn")->x());
  EXPECT_EQ(button("Button4")->x(), button("CancelBtn")->x());

  window_->hide();
  g_sys_settings.viewcls = 0;
  g_sys_settings.cmtspccnt = 0;
  window_->show();
  test::settle();
  EXPECT_EQ(headers(list_),
            (Texts{"No.", "Path", "Module name", "Kind", "Total number of steps", "Actual number of steps"}));
}

TEST_F(CountResultWindow, SortingByHeaderClicks) {
  show();
  // After a filling, the first click on "No." sorts descending.
  click_header(list_, 0);
  EXPECT_EQ(numbers(list_), (Numbers{5, 4, 3, 2, 1}));
  click_header(list_, 0);
  EXPECT_EQ(numbers(list_), (Numbers{1, 2, 3, 4, 5}));
  // Totals 10, 20, 30, 7, 5 by value; again for descending.
  click_header(list_, 4);
  EXPECT_EQ(numbers(list_), (Numbers{5, 4, 1, 2, 3}));
  click_header(list_, 4);
  EXPECT_EQ(numbers(list_), (Numbers{3, 2, 1, 4, 5}));
  // Paths ignore letter case: "A.C" ties with "a.c" and keeps its place.
  click_header(list_, 1);
  EXPECT_EQ(g_result_sort, 2);
  EXPECT_EQ(numbers(list_), (Numbers{3, 2, 1, 5, 4}));
  // The selection survives the sort, also a part of the rows.
  EXPECT_EQ(selected(list_).size(), 5u);
  select_only(list_, {0, 3});  // rows 3 and 5
  click_header(list_, 0);
  EXPECT_EQ(g_result_sort, 1);
  EXPECT_EQ(numbers(list_), (Numbers{1, 2, 3, 4, 5}));
  EXPECT_EQ(selected(list_), (Numbers{3, 5}));
}

TEST_F(CountResultWindow, SelectionDrivesTheButtons) {
  make_tool();
  show();
  list_->clearSelection();
  EXPECT_FALSE(button("OKBtn")->isEnabled());
  EXPECT_FALSE(button("Button2")->isEnabled());
  EXPECT_FALSE(button("Button3")->isEnabled());
  select_only(list_, {1});
  EXPECT_TRUE(button("OKBtn")->isEnabled());
  EXPECT_TRUE(button("Button3")->isEnabled());
  button("Button1")->click();
  EXPECT_EQ(selected(list_).size(), 5u);
  list_->clearSelection();
  key(list_, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(selected(list_).size(), 5u);

  // The popup menu: everything with one row, no "Edit(&E)" without an editor
  // or with two rows.
  auto* menu = test::child<QMenu>(window_.get(), "PopupMenu1");
  auto visible = [&](const char* name) { return test::child<QAction>(menu, name)->isVisible(); };
  select_only(list_, {0});
  window_->PopupMenu1Popup();
  EXPECT_TRUE(visible("N1") && visible("S1") && visible("X1"));
  EXPECT_FALSE(visible("E1"));
  std::strcpy(g_sys_settings.editor, "/usr/bin/ed");
  std::strcpy(g_sys_settings.editopt, "+%d %s");
  window_->PopupMenu1Popup();
  EXPECT_TRUE(visible("E1"));
  select_only(list_, {0, 1});
  window_->PopupMenu1Popup();
  EXPECT_FALSE(visible("E1"));
  list_->clearSelection();
  window_->PopupMenu1Popup();
  EXPECT_FALSE(visible("N1") || visible("S1") || visible("X1"));
}

TEST_F(CountResultWindow, CtrlCCopiesTheSelectedRowsInListOrder) {
  show();
  click_header(list_, 0);  // 5 4 3 2 1
  select_only(list_, {1, 4});        // rows 4 and 1
  QApplication::clipboard()->clear();
  key(list_, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(to_cp932(QApplication::clipboard()->text()),
            "/src/new/b.c\t" + std::string(test::kSjisName) + "\tc\t7\t7\r\n/src/new/a.c\tOut of module\tc\t10\t6\r\n");
}

TEST_F(CountResultWindow, SavesTheSelectionInTheChosenFormat) {
  show();
  select_only(list_, {0, 2});
  answer_name_ = scratch_.file("out.csv");
  answer_index_ = 1;
  window_->OKBtnClick();
  EXPECT_EQ(picks_, 1);
  EXPECT_EQ(picked_suffix_, "csv");
  EXPECT_EQ(picked_index_, 1);
  ASSERT_EQ(picked_filters_.size(), 10);
  EXPECT_EQ(picked_filters_[3], "Tag file(*.tag)");
  const std::string csv = test::read_bytes(answer_name_);
  EXPECT_EQ(csv.rfind("Path,Module name,Kind,Total,Actual,Comment [%]\r\n", 0), 0u) << csv;
  EXPECT_NE(csv.find("Foo::run"), std::string::npos);
  EXPECT_EQ(csv.find("class Foo"), std::string::npos);  // not selected

  // The tag filter is remembered with its extension for the next save.
  answer_name_ = scratch_.file("out.tag");
  answer_index_ = 4;
  window_->OKBtnClick();
  EXPECT_EQ(g_sys_settings.stpsvmode, 3);
  EXPECT_EQ(test::read_bytes(answer_name_), "/src/new/a.c(1) : Out of module\r\n/src/new/a.c(5) : Foo::run\r\n");
  answer_name_ = scratch_.file("file.txt");  // a TXT name with a file-level CSV filter
  answer_index_ = 5;
  window_->OKBtnClick();
  EXPECT_EQ(picked_suffix_, "tag");
  EXPECT_EQ(picked_index_, 4);
  EXPECT_EQ(g_sys_settings.stpsvmode, 4);
  EXPECT_NE(test::read_bytes(answer_name_).rfind("Path,", 0), 0u);  // the module-level TXT report

  // Cancelled: nothing happens; a folder that does not exist: the message.
  answer_name_.clear();
  window_->OKBtnClick();
  answer_name_ = scratch_.file("missing/out.csv");
  answer_index_ = 1;
  window_->OKBtnClick();
  EXPECT_EQ(messages_.warnings, (Texts{"Unable to save the file.\n" + answer_name_ + ": No such file or directory"}));
  EXPECT_FALSE(std::filesystem::exists(answer_name_));

  // Nothing selected: no dialog.
  const int before = picks_;
  list_->clearSelection();
  window_->OKBtnClick();
  EXPECT_EQ(picks_, before);
}

// The search over a small source tree: a.c holds "foo" twice in its first
// record and once in its second.
class CountSearch : public CountResultWindow {
 protected:
  void SetUp() override {
    CountResultWindow::SetUp();
    const std::string root = scratch_.file("new");
    std::strcpy(g_after_root, root.c_str());
    const std::string a = "foo(); foo();\nint bar;\nfoo\n";
    test::write_bytes(root + "/a.c", a);
    test::write_bytes(root + "/b.c", "nothing\n");
    test::write_bytes(root + "/A.C", "foofoo\n");
    set_range(0, 0, 13);
    set_range(1, 14, 22);
    set_range(2, 23, 26);
    set_range(3, 0, 7);
    set_range(4, 0, 6);
    g_sys_settings.schmode = 1;
  }
  static void set_range(int i, unsigned start, unsigned end) {
    g_after_records[i].range_start = start;
    g_after_records[i].range_end = end;
  }
  void search(const char* text) {
    test::child<QComboBox>(window_.get(), "ComboBox2")->setEditText(QString::fromUtf8(text));
    button("Button4")->click();
  }
};

TEST_F(CountSearch, HitsGoToTheSearchColumnAndTheHistory) {
  show();
  test::child<QCheckBox>(window_.get(), "CheckBox1")->setChecked(false);
  search("foo");
  EXPECT_EQ(headers(list_).back(), "foo");
  ASSERT_EQ(column_count(list_), 7);
  std::vector<std::string> hits;
  for (int i = 0; i < 5; ++i) hits.push_back(cell(list_, i, 6));
  EXPECT_EQ(hits, (Texts{"2", "0", "1", "0", "2"}));
  EXPECT_STREQ(g_search_title_after, "foo");
  EXPECT_EQ(selected(list_).size(), 5u);
  EXPECT_TRUE(button("Button4")->isVisible());
  EXPECT_TRUE(button("Button5")->isHidden());
  EXPECT_TRUE(button("CancelBtn")->isEnabled());
  EXPECT_EQ(test::child<QComboBox>(window_.get(), "ComboBox2")->count(), 1);
  EXPECT_EQ(test::child<QLabel>(window_.get(), "Label1")->text(), "Under suspension");
  EXPECT_EQ(test::child<QProgressBar>(window_.get(), "ProgressBar1")->value(), 0);

  // An empty keyword removes the column and keeps the rows as they are.
  list_->clearSelection();
  search("");
  EXPECT_EQ(column_count(list_), 6);
  EXPECT_TRUE(selected(list_).empty());
  EXPECT_EQ(g_search_title_after[0], '\0');

  // Closing stores "And" and the keyword history.
  test::child<QCheckBox>(window_.get(), "CheckBox1")->setChecked(true);
  window_->close();
  EXPECT_EQ(g_sys_settings.andsch, 1);
  EXPECT_EQ(test::read_bytes(scratch_.file("mirto_key.dat")), "foo\r\n");
}

TEST_F(CountSearch, PanelTextsFitAndTheNewColumnComesIntoView) {
  show();
  window_->resize(641, 460);  // the smallest the window gets
  test::settle();
  // The progress label holds its two lines above the progress bar.
  auto* label = test::child<QLabel>(window_.get(), "Label1");
  EXPECT_GE(label->height(), 2 * label->fontMetrics().lineSpacing());
  EXPECT_GE(label->y(), 0);
  EXPECT_LE(label->geometry().bottom(), test::child<QWidget>(window_.get(), "ProgressBar1")->y());
  // The kind list is wide enough for its longest item.
  auto* kinds = test::child<QComboBox>(window_.get(), "ComboBox1");
  EXPECT_GE(kinds->width(), kinds->sizeHint().width());
  EXPECT_GT(kinds->width(), kinds->fontMetrics().horizontalAdvance(kinds->itemText(4)));

  ASSERT_FALSE(column_in_view(list_, 5));  // the list is wider than its view
  search("foo");
  ASSERT_EQ(column_count(list_), 7);
  EXPECT_TRUE(column_in_view(list_, 6));
}

TEST_F(CountSearch, AfterASearchTheNamesAndTheNewColumnStayInView) {
  // More rows than the list shows: the vertical scroll bar is there.
  for (int i = 0; i < 40; ++i) {
    add_record(g_after_records, g_after_count, "b.c", "more", 1, 1, 0, 10, 0, 1, 0);
    set_range(g_after_count - 1, 0, 7);
  }
  const std::string keyword = "deflate inflate compress uncompress adler32 crc32 gzopen gzread gzwrite gzclose";
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    show();
    use_dpi(window_.get(), dpi);
    window_->resize(641, 460);  // the smallest the window gets
    test::settle();
    auto* box = test::child<QComboBox>(window_.get(), "ComboBox2");
    box->lineEdit()->setFocus();
    QTest::keyClicks(box->lineEdit(), QString::fromStdString(keyword));
    QTest::mouseClick(button("Button4"), Qt::LeftButton);
    test::settle();
    ASSERT_EQ(column_count(list_), 7);
    EXPECT_EQ(headers(list_).back(), keyword);
    EXPECT_TRUE(list_->verticalScrollBar()->isVisible());
    expect_beside_the_names(list_, 3, 6);
    window_.reset();
  }
}

TEST_F(CountSearch, ThePropertyWindowOverASearchRebuildsTheList) {
  show();
  search("foo");
  select_only(list_, {0});
  test::ResultModalDriver driver([](QWidget* modal) {
    auto* property = qobject_cast<TOKBottomDlg1*>(modal);
    if (property == nullptr) return false;
    EXPECT_EQ(test::child<QLineEdit>(property, "Edit2")->text(), "Out of module");
    property->accept();
    return true;
  });
  button("Button2")->click();
  EXPECT_EQ(driver.handled, 1);
  // Every row is selected again; the search column stays and this first
  // filling after the search still shows its hits; the keyword is cleared.
  EXPECT_EQ(selected(list_).size(), 5u);
  ASSERT_EQ(column_count(list_), 7);
  EXPECT_EQ(cell(list_, 0, 6), "2");
  EXPECT_EQ(get_keyword_slots(), 0);
  EXPECT_TRUE(test::child<QComboBox>(window_.get(), "ComboBox2")->currentText().isEmpty());
  // Closing removes the search column.
  window_->close();
  EXPECT_EQ(column_count(list_), 6);
}

TEST_F(CountSearch, AbortStopsTheSearchAndTheKeywordHistoryCanBeCleared) {
  show();
  button("Button5")->setEnabled(true);
  window_->Button5Click();
  EXPECT_EQ(g_stop_flag, 1);
  EXPECT_FALSE(button("Button5")->isEnabled());
  set_stop(0);

  // Enter in the keyword box neither searches nor adds an item.
  auto* box = test::child<QComboBox>(window_.get(), "ComboBox2");
  box->setEditText("foo");
  key(box, Qt::Key_Return);
  EXPECT_EQ(box->count(), 0);
  EXPECT_EQ(column_count(list_), 6);

  search("foo");
  search("bar");
  EXPECT_EQ(box->count(), 2);
  EXPECT_EQ(box->itemText(0), "bar");  // the items stay sorted
  messages_.answer = false;
  window_->D1Click();
  EXPECT_EQ(box->count(), 2);
  messages_.answer = true;
  window_->D1Click();
  EXPECT_EQ(messages_.questions.back(), "All key words are deleted. Is it good?");
  EXPECT_EQ(box->count(), 0);
  EXPECT_EQ(test::read_bytes(scratch_.file("mirto_key.dat")), "");

  // Choosing the findings kind empties the keyword.
  box->setEditText("W1");
  window_->ComboBox1Select(4);
  EXPECT_EQ(g_sys_settings.schmode, 5);
  EXPECT_TRUE(box->currentText().isEmpty());
}

TEST_F(CountSearch, KindFiveNeedsTheFindingsDialog) {
  g_sys_settings.schmode = 5;
  show();
  search("");
  EXPECT_EQ(column_count(list_), 6);  // no dialogs: as cancelled

  // The findings of the after side's CSV file, all of them.
  g_sys_settings.csvpatno = 1;
  g_sys_settings.csvlinno = 2;
  g_sys_settings.csvdatno = 3;
  const std::string findings = scratch_.file("findings.csv");
  const std::string root = g_after_root;
  test::write_bytes(findings, root + "/a.c,5,W1\n" + root + "/a.c,6,W2\n" + root + "/b.c,1,W1\n");
  std::strcpy(g_sys_settings.csvapath, findings.c_str());
  test::FakeAnalysisDialogs dialogs;
  search("");
  EXPECT_EQ(dialogs.result_files_shown, 1);
  ASSERT_EQ(column_count(list_), 7);
  EXPECT_EQ(headers(list_).back(), "Warning");
  EXPECT_EQ(g_search_warning, 1);
  EXPECT_EQ(cell(list_, 2, 6), "2");  // Foo::run from line 5
  EXPECT_EQ(cell(list_, 3, 6), "1");
}

TEST_F(CountResultWindow, AnEmptyResult) {
  g_after_count = 0;
  show();
  EXPECT_EQ(row_count(list_), 0);
  window_->OKBtnClick();
  EXPECT_EQ(picks_, 0);
  window_->Button2Click();
  window_->PopupMenu1Popup();
  for (QAction* a : test::child<QMenu>(window_.get(), "PopupMenu1")->actions()) EXPECT_FALSE(a->isVisible());
}

TEST_F(CountResultWindow, OpeningARowWithoutEditorShowsTheProperties) {
  show();
  select_only(list_, {0, 1});
  test::ResultModalDriver driver([](QWidget* modal) {
    auto* property = qobject_cast<TOKBottomDlg1*>(modal);
    if (property == nullptr) return false;
    // Two records of one file: its path and "Multiple selection".
    EXPECT_EQ(test::child<QLineEdit>(property, "Edit1")->text(), "/src/new/a.c");
    EXPECT_EQ(test::child<QLineEdit>(property, "Edit2")->text(), "Multiple selection");
    EXPECT_EQ(test::child<QLineEdit>(property, "Edit3")->text(), "30");
    property->accept();
    return true;
  });
  window_->ListView1DblClick();
  EXPECT_EQ(driver.handled, 1);
  EXPECT_EQ(selected(list_).size(), 5u);  // set up again
}

TEST_F(CountResultWindow, OneRowWithoutTheToolOpensNothing) {
  make_tool();
  show();
  select_only(list_, {0});
  std::filesystem::remove(scratch_.file("zoridudevo"));
  test::ResultModalDriver driver([](QWidget* modal) {
    modal->close();
    return true;
  });
  window_->ListView1DblClick();
  test::settle();
  EXPECT_EQ(driver.handled, 0);
  EXPECT_TRUE(button("Button3")->isHidden());
}

TEST_F(CountResultWindow, SeveralRowsGoToTheBatchThroughTheOutputFolderDialog) {
  make_tool();
  show();
  select_only(list_, {1, 3});
  test::FakeAnalysisDialogs dialogs;
  dialogs.answer = false;
  button("Button3")->click();
  EXPECT_EQ(dialogs.output_folder_shown, 1);
  EXPECT_EQ(dialogs.batches, 0);
  // Closing the dialog set the window up again.
  EXPECT_EQ(selected(list_).size(), 5u);

  select_only(list_, {1, 3});
  dialogs.answer = true;
  std::vector<int> marked;
  dialogs.on_batch = [&] {
    for (int i = 0; i < g_after_count; ++i)
      if (g_after_records[i].marked) marked.push_back(i + 1);
  };
  window_->X1Click();
  EXPECT_EQ(dialogs.batches, 1);
  EXPECT_EQ(g_pavl_batch_mode, 0);
  EXPECT_EQ(g_pavl_total, 2);
  EXPECT_EQ(marked, (Numbers{2, 4}));
}

TEST_F(CountResultWindow, ShiftOnTheListIsHeldForTheTool) {
  show();
  // A key pressed with Shift held sets the flag; a key let go without it
  // clears it.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
  QApplication::sendEvent(list_, &press);
  EXPECT_EQ(g_pavl_shift, 1);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(test::child<QPushButton>(window_.get(), "Button3"), &release);
  EXPECT_EQ(g_pavl_shift, 0);
  QApplication::sendEvent(list_, &press);
  window_->hide();
  window_->show();  // every activation clears it
  test::settle();
  EXPECT_EQ(g_pavl_shift, 0);
}

}  // namespace
