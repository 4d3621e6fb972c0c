/*
 * Builds the property dialog for the selected comparison pair. It shows two paths and a name, five
 * step counts, and, only when mdcnt_get() is 1, a grid of class and module counts. The edits are
 * kept in edits_ by their "EditN" number, and class_rows_ collects every widget of the
 * class/module part so FormActivate can hide or show them together. FormActivate totals the pair,
 * reporting progress in Label16, and it runs a zero-delay timer after each showing and again after
 * each program window closes. The "Pavlen-lumo!" button either launches the tool for one marked
 * record or runs a batch through the static-analysis dialogs.
 */
#include "ui/compare_property_window.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <string>

#include "config/settings_access.h"
#include "engine/count/pavl_batch.h"
#include "results/marks.h"
#include "results/pavl_data_file.h"
#include "results/pavl_launch.h"
#include "results/totals.h"
#include "ui/screen_fit.h"
#include "ui/property_layout.h"
#include "ui/qt_progress.h"
#include "ui/static_analysis_dialogs.h"
#include "ui/text_convert.h"

namespace {

constexpr int kWidth = 600;
constexpr int kLabelLeft = 12;
constexpr int kFirstColumn = 150;
constexpr int kColumnStep = 84;
constexpr int kNumberWidth = 80;
// 600 - 16 - 12 - 150 = 422 pixels for the path and name edits.
constexpr int kTextWidth = kWidth - 16 - 12 - kFirstColumn;

// Columns are 84 pixels apart from 150: column 2 starts at 150 + 168 = 318.
int column_left(int column) { return kFirstColumn + column * kColumnStep; }

}  // namespace

TOKBottomDlg3::TOKBottomDlg3(QWidget* parent) : QDialog(parent) {
  create_controls();
  connect_signals();
}

void TOKBottomDlg3::create_controls() {
  setObjectName("TOKBottomDlg3");
  setWindowTitle("Mirto-lumo! Property");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  Panel1 = property_panel(this, kWidth);
  // There are 17 slots so that Edit1 .. Edit16 index by their own number. Slot 0 stays empty.
  edits_.assign(17, nullptr);
  auto make_edit = [&](int n, int left, int top, int width) {
    const std::string name = "Edit" + std::to_string(n);
    edits_[static_cast<std::size_t>(n)] = property_edit(Panel1, name.c_str(), left, top, width);
  };

  property_label(Panel1, "Path after change", kLabelLeft, 10);
  make_edit(1, kFirstColumn, 10, kTextWidth);
  property_label(Panel1, "Path before change", kLabelLeft, 38);
  make_edit(2, kFirstColumn, 38, kTextWidth);
  property_label(Panel1, "Module name", kLabelLeft, 66);
  make_edit(3, kFirstColumn, 66, kTextWidth);

  // Steps: New, Original, Changed, Re-used, Deleted.
  const char* step_heads[] = {"New", "Original", "Changed", "Re-used", "Deleted"};
  for (int col = 0; col < 5; ++col) property_label(Panel1, step_heads[col], column_left(col), 96, kNumberWidth);
  property_label(Panel1, "Number of steps", kLabelLeft, 118);
  // Deleted is Edit16, out of sequence, in the fifth column.
  const int step_edits[] = {4, 5, 6, 7, 16};
  for (int col = 0; col < 5; ++col) make_edit(step_edits[col], column_left(col), 118, kNumberWidth);

  // Classes and modules: New, Modified, Re-used, Deleted (no Original).
  const std::pair<int, const char*> class_heads[] = {{0, "New"}, {2, "Modified"}, {3, "Re-used"}, {4, "Deleted"}};
  // Column 1 (Original) is skipped, so Modified sits under Changed.
  for (const auto& [col, text] : class_heads)
    class_rows_.push_back(property_label(Panel1, text, column_left(col), 148, kNumberWidth));
  class_rows_.push_back(property_label(Panel1, "Number of classes", kLabelLeft, 170));
  class_rows_.push_back(property_label(Panel1, "Number of modules", kLabelLeft, 198));
  const int class_cols[] = {0, 2, 3, 4};
  // These hold Edit numbers by column. In column 3 (Re-used) the class edit is Edit11 and the
  // module edit Edit15; in column 4 (Deleted) they are Edit10 and Edit14.
  const int class_edits[] = {8, 9, 11, 10};
  const int module_edits[] = {12, 13, 15, 14};
  for (int i = 0; i < 4; ++i) {
    make_edit(class_edits[i], column_left(class_cols[i]), 170, kNumberWidth);
    make_edit(module_edits[i], column_left(class_cols[i]), 198, kNumberWidth);
  }
  // Edit8 .. Edit15 join the headers and row labels so one loop in FormActivate can hide the whole
  // class/module part.
  for (int n = 8; n <= 15; ++n) class_rows_.push_back(edit(n));

  OKBtn = property_button(this, "OKBtn", "OK");
  OKBtn->setDefault(true);
  PavlBtn = property_button(this, "PavlBtn", "Pavlen-lumo!");
  Label16 = new QLabel(this);
  Label16->setObjectName("Label16");
  setFixedWidth(kWidth);
  // Edit12 is on the lowest row, so the window is sized to hold it. FormActivate uses Edit4
  // instead when the class rows are hidden.
  size_property_window(this, Panel1, edit(12), OKBtn, PavlBtn, Label16);
}

void TOKBottomDlg3::connect_signals() {
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(PavlBtn, &QPushButton::clicked, this, [this] { PavlBtnClick(); });
}

void TOKBottomDlg3::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  // The delay lets the dialog appear before the totalling runs, so Label16 can show progress. The
  // isVisible test skips the work if the dialog closed before the timer fired.
  QTimer::singleShot(0, this, [this] {
    if (isVisible()) FormActivate();
  });
}

void TOKBottomDlg3::program_window_closed() {
  if (isVisible()) FormActivate();
}

void TOKBottomDlg3::OKBtnClick() { accept(); }

void TOKBottomDlg3::FormActivate() {
  const int m = mdcnt_get();
  // Every edit is cleared first, so no count from an earlier pair stays visible while the new
  // totals are computed.
  for (int n = 1; n <= 16; ++n) edit(n)->clear();
  for (QWidget* w : class_rows_) w->setVisible(m == 1);
  size_property_window(this, Panel1, m == 1 ? edit(12) : edit(4), OKBtn, PavlBtn, Label16);
  // The button shows only when at least one record is marked and pavl_tool_present() returns 1.
  PavlBtn->setVisible(marked_count() >= 1 && pavl_tool_present() == 1);

  pair_totals totals;
  QtProgress progress(nullptr, Label16);
  total_selected_pair(totals, progress);
  edit(1)->setText(from_cp932(totals.after_path));
  edit(2)->setText(from_cp932(totals.before_path));
  edit(3)->setText(from_cp932(totals.name));
  edit(4)->setText(QString::number(totals.new_steps));
  edit(5)->setText(QString::number(totals.original_steps));
  edit(6)->setText(QString::number(totals.changed_steps));
  edit(7)->setText(QString::number(totals.reused_steps));
  edit(16)->setText(QString::number(totals.deleted_steps));
  if (m == 1) {
    // Only a selection of 1000 or more marked records gets this progress label.
    if (marked_count() >= 1000) progress.set_label("Analyzing number of modules and classes");
    cls_mod_numbers numbers{};
    count_cls_mod_cmp(numbers, &progress);
    // New, Modified, Deleted, Re-used of the classes, then of the modules.
    const int class_edits[] = {8, 9, 10, 11};
    const int module_edits[] = {12, 13, 14, 15};
    for (int s = 0; s < 4; ++s) {
      edit(class_edits[s])->setText(QString::number(numbers.classes[s]));
      edit(module_edits[s])->setText(QString::number(numbers.modules[s]));
    }
  }
  // The dialog is fitted to the screens after its height was set for the visible rows, and then
  // the progress text is cleared.
  fit_to_screens(this);
  Label16->clear();
  OKBtn->setFocus();
}

void TOKBottomDlg3::PavlBtnClick() {
  const std::int32_t n = marked_count();
  if (n == 1) {
    // With one marked record, the tool is launched only when pavl_data_write() returns 0. The
    // callback lets queued events run.
    if (pavl_data_write() == 0) pavl_launch(0, [] { QCoreApplication::processEvents(); });
    return;
  }
  StaticAnalysisDialogs* dialogs = static_analysis_dialogs();
  if (dialogs == nullptr) return;
  const bool ok = dialogs->output_folder(this);
  // The counts are refreshed after the folder dialog and again after the batch. A cancelled folder
  // choice stops before the batch starts.
  program_window_closed();
  if (!ok) return;
  pavl_batch_set(1, n);
  dialogs->run_batch(this);
  program_window_closed();
}
