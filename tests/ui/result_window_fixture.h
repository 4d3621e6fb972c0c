// What the result and property window tests share: the report fixture's
// count and compare results with the program and TEMP folders in a scratch
// folder, recorded message boxes, a driver for modal windows, and fake
// static-analysis dialogs.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QKeyEvent>
#include <QTimer>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "config/keyword_state.h"
#include "engine/count/stop_flag.h"
#include "header_click.h"
#include "results/handoff_fixture.h"
#include "ui/static_analysis_dialogs.h"
#include "ui/text_convert.h"

namespace test {

template <class T>
T* child(const QObject* parent, const char* name) {
  T* found = parent->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Lets posted events and zero timers run (the windows' set-up runs so).
inline void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Answers modal windows: every few milliseconds, hands the active modal
// window to handle, which returns true once it has dealt with it (and closed
// it). Stops after the first handled window.
class ResultModalDriver {
 public:
  explicit ResultModalDriver(std::function<bool(QWidget*)> handle) : handle_(std::move(handle)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible()) return;
      settle();
      if (handle_(modal)) {
        ++handled;
        timer_.stop();
      }
    });
    timer_.start();
  }
  int handled = 0;

 private:
  std::function<bool(QWidget*)> handle_;
  QTimer timer_;
};

// Static-analysis dialogs that answer as told and count their showings.
class FakeAnalysisDialogs : public StaticAnalysisDialogs {
 public:
  FakeAnalysisDialogs() { previous_ = set_static_analysis_dialogs(this); }
  ~FakeAnalysisDialogs() override { set_static_analysis_dialogs(previous_); }
  bool result_files(QWidget*) override {
    ++result_files_shown;
    return answer;
  }
  bool output_folder(QWidget*) override {
    ++output_folder_shown;
    return answer;
  }
  void run_batch(QWidget*) override {
    ++batches;
    if (on_batch) on_batch();
  }
  bool answer = true;
  int result_files_shown = 0, output_folder_shown = 0, batches = 0;
  std::function<void()> on_batch;

 private:
  StaticAnalysisDialogs* previous_;
};

class ResultWindowFixture : public HandoffFixture {
 protected:
  void TearDown() override {
    char empty[1] = "";
    set_keyword(0, empty);
    set_stop(0);
    HandoffFixture::TearDown();
  }

  static int row_count(QTreeView* list) { return list->model()->rowCount(); }
  static int column_count(QTreeView* list) { return list->model()->columnCount(); }
  static std::string cell(QTreeView* list, int row, int column) {
    return list->model()->index(row, column).data().toString().toStdString();
  }
  // The texts of a list row, "No." first.
  static std::vector<std::string> row_texts(QTreeView* list, int row) {
    std::vector<std::string> out;
    for (int k = 0; k < column_count(list); ++k) out.push_back(cell(list, row, k));
    return out;
  }
  static std::vector<std::string> headers(QTreeView* list) {
    std::vector<std::string> out;
    for (int k = 0; k < column_count(list); ++k)
      out.push_back(list->model()->headerData(k, Qt::Horizontal).toString().toStdString());
    return out;
  }
  // The "No." numbers in list order.
  static std::vector<int> numbers(QTreeView* list) {
    std::vector<int> out;
    for (int i = 0; i < row_count(list); ++i) out.push_back(std::stoi(cell(list, i, 0)));
    return out;
  }
  static std::vector<int> selected(QTreeView* list) {
    std::vector<int> out;
    for (int i = 0; i < row_count(list); ++i)
      if (list->selectionModel()->isSelected(list->model()->index(i, 0))) out.push_back(std::stoi(cell(list, i, 0)));
    return out;
  }
  static void select_only(QTreeView* list, const std::vector<int>& rows) {
    list->clearSelection();
    for (int r : rows)
      list->selectionModel()->select(list->model()->index(r, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  static void click_header(QTreeView* list, int column) { test::click_header(list, column); }
  // True when the whole column stands inside the list's view.
  static bool column_in_view(QTreeView* list, int column) {
    const int left = list->header()->sectionViewportPosition(column);
    return left >= 0 && left + list->header()->sectionSize(column) <= list->viewport()->width();
  }
  // True when the column stands in the list's view beside "No.", the path
  // and the module name (columns 0 to names - 1, shown from the left edge),
  // nothing of it under the vertical scroll bar, and its header's tooltip
  // holds the caption whole.
  static void expect_beside_the_names(QTreeView* list, int names, int column) {
    EXPECT_EQ(list->horizontalScrollBar()->value(), 0);
    for (int c = 0; c < names; ++c) EXPECT_TRUE(column_in_view(list, c)) << "column " << c;
    EXPECT_TRUE(column_in_view(list, column)) << "column " << column;
    const int right = list->header()->sectionViewportPosition(column) + list->header()->sectionSize(column);
    const QScrollBar* bar = list->verticalScrollBar();
    if (bar->isVisible()) {
      EXPECT_LE(list->viewport()->mapTo(list, QPoint(right, 0)).x(), bar->mapTo(list, QPoint(0, 0)).x());
    }
    const QString caption = list->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(), caption);
  }
  // The window's fonts as a screen of dpi dots per inch shows them (the
  // tests' screen has 96).
  static void use_dpi(QWidget* window, int dpi) {
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * dpi / 96.0);
    window->setFont(font);
    settle();
  }
  static void key(QWidget* target, int key_code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key_code, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key_code, modifiers);
    QApplication::sendEvent(target, &release);
  }
  // Makes the static-analysis tool's executable present in the program folder.
  void make_tool() { write_bytes(scratch_.file("zoridudevo"), "#!/bin/sh\nexit 0\n"); }

  RecordingMessages messages_;
};

}  // namespace test
