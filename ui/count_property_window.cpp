/*
 * Shows the totals of the currently marked count records in a fixed-width panel and hands those
 * records to the static-analysis tool. The controls are built once in the constructor. Each
 * non-spontaneous show, and each return from a dialog this window opened, reruns FormActivate.
 * FormActivate clears every field, shows or hides the class/module and comment/empty rows from the
 * settings, totals the marks and writes the figures. PavlBtnClick launches the tool directly for
 * one mark and goes through the batch dialogs for several.
 */
#include "ui/count_property_window.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include "config/settings_access.h"
#include "engine/count/pavl_batch.h"
#include "results/marks.h"
#include "results/pavl_data_file.h"
#include "results/pavl_launch.h"
#include "results/property_figures.h"
#include "results/report_rules.h"
#include "results/totals.h"
#include "ui/screen_fit.h"
#include "ui/property_layout.h"
#include "ui/qt_progress.h"
#include "ui/static_analysis_dialogs.h"
#include "ui/text_convert.h"

namespace {

constexpr int kWidth = 520;
// Rows of the panel and the two columns of figures.
constexpr int kRowTop[] = {10, 38, 66, 94, 122, 150};
// Six rows 28 pixels apart; the right column uses only rows 2, 4 and 5.
constexpr int kLeftLabel = 12;
constexpr int kLeftEdit = 160;
constexpr int kRightLabel = 268;
constexpr int kRightEdit = 400;
constexpr int kNumberWidth = 80;

}  // namespace

TOKBottomDlg1::TOKBottomDlg1(QWidget* parent) : QDialog(parent) {
  create_controls();
  connect_signals();
}

void TOKBottomDlg1::create_controls() {
  setObjectName("TOKBottomDlg1");
  setWindowTitle("Mirto-lumo! Property");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  Panel1 = property_panel(this, kWidth);
  property_label(Panel1, "Path", kLeftLabel, kRowTop[0]);
  // The path and name fields run to the right margin: 520 - 16 - 12 - 160 gives 332 pixels.
  Edit1 = property_edit(Panel1, "Edit1", kLeftEdit, kRowTop[0], kWidth - 16 - 12 - kLeftEdit);
  property_label(Panel1, "Module name", kLeftLabel, kRowTop[1]);
  Edit2 = property_edit(Panel1, "Edit2", kLeftEdit, kRowTop[1], kWidth - 16 - 12 - kLeftEdit);
  property_label(Panel1, "Total number of steps", kLeftLabel, kRowTop[2]);
  Edit3 = property_edit(Panel1, "Edit3", kLeftEdit, kRowTop[2], kNumberWidth);
  property_label(Panel1, "Rate of Comments", kRightLabel, kRowTop[2]);
  Edit7 = property_edit(Panel1, "Edit7", kRightEdit, kRowTop[2], kNumberWidth);
  // The percent sign sits 4 pixels right of the rate field, at 400 + 80 + 4 = 484.
  property_label(Panel1, "%", kRightEdit + kNumberWidth + 4, kRowTop[2]);
  property_label(Panel1, "Actual number of steps", kLeftLabel, kRowTop[3]);
  Edit4 = property_edit(Panel1, "Edit4", kLeftEdit, kRowTop[3], kNumberWidth);
  LabelComment = property_label(Panel1, "Comment of steps", kLeftLabel, kRowTop[4]);
  Edit8 = property_edit(Panel1, "Edit8", kLeftEdit, kRowTop[4], kNumberWidth);
  LabelEmpty = property_label(Panel1, "Empty of steps", kLeftLabel, kRowTop[5]);
  Edit9 = property_edit(Panel1, "Edit9", kLeftEdit, kRowTop[5], kNumberWidth);
  LabelClasses = property_label(Panel1, "Number of classes", kRightLabel, kRowTop[4]);
  Edit5 = property_edit(Panel1, "Edit5", kRightEdit, kRowTop[4], kNumberWidth);
  LabelModules = property_label(Panel1, "Number of modules", kRightLabel, kRowTop[5]);
  Edit6 = property_edit(Panel1, "Edit6", kRightEdit, kRowTop[5], kNumberWidth);

  OKBtn = property_button(this, "OKBtn", "OK");
  OKBtn->setDefault(true);
  PavlBtn = property_button(this, "PavlBtn", "Pavlen-lumo!");
  Label9 = new QLabel(this);
  Label9->setObjectName("Label9");
  setFixedWidth(kWidth);
  // Sized first with Edit6 as the lowest field; FormActivate sizes the window again for the rows
  // then shown.
  size_property_window(this, Panel1, Edit6, OKBtn, PavlBtn, Label9);
}

void TOKBottomDlg1::connect_signals() {
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(PavlBtn, &QPushButton::clicked, this, [this] { PavlBtnClick(); });
}

void TOKBottomDlg1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Shows from the window system are skipped. The zero-delay timer runs FormActivate once the show
  // has finished, and only if the window is still up.
  if (event->spontaneous()) return;
  QTimer::singleShot(0, this, [this] {
    if (isVisible()) FormActivate();
  });
}

// Called after a dialog opened from here closes, so the figures are read again from the current
// marks.
void TOKBottomDlg1::program_window_closed() {
  if (isVisible()) FormActivate();
}

void TOKBottomDlg1::OKBtnClick() { accept(); }

void TOKBottomDlg1::FormActivate() {
  const int m = mdcnt_get();
  const int e = cmtspccnt_get();
  for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9}) edit->clear();
  // A setting value of exactly 1 shows its rows; any other value hides them.
  for (QWidget* w : std::initializer_list<QWidget*>{LabelClasses, LabelModules, Edit5, Edit6}) w->setVisible(m == 1);
  for (QWidget* w : std::initializer_list<QWidget*>{LabelComment, LabelEmpty, Edit8, Edit9}) w->setVisible(e == 1);
  // Edit9 shares Edit6's row, so Edit6 gives the bottom whenever either optional pair is shown,
  // even while Edit6 itself is hidden. With neither pair shown, Edit4 is the bottom.
  size_property_window(this, Panel1, (m == 1 || e == 1) ? Edit6 : Edit4, OKBtn, PavlBtn, Label9);
  PavlBtn->setVisible(marked_count() >= 1 && pavl_tool_present() == 1);

  mod_totals totals;
  QtProgress progress(nullptr, Label9);
  total_selected_mod(totals, progress);
  Edit1->setText(from_cp932(totals.path));
  Edit2->setText(from_cp932(totals.name));
  Edit3->setText(QString::number(totals.total_steps));
  Edit4->setText(QString::number(totals.actual_steps));
  if (m == 1) {
    // The label changes only from 1000 marks upward.
    if (marked_count() >= 1000) progress.set_label("Analyzing number of modules and classes");
    std::int32_t classes = 0, modules = 0;
    count_cls_mod(&classes, &modules, &progress);
    Edit5->setText(QString::number(classes));
    Edit6->setText(QString::number(modules));
  }
  if (e == 1) {
    // Comment steps are the rest of the total: 120 total, 90 actual and 10 empty give 20. The
    // total is widened to 64 bits before subtracting.
    Edit8->setText(QString::number(static_cast<std::int64_t>(totals.total_steps) - totals.actual_steps -
                                   totals.empty_steps));
    Edit9->setText(QString::number(totals.empty_steps));
  }
  char rate[32];
  rate_percent_text(rate_permille(totals.total_steps, totals.actual_steps, totals.empty_steps,
                                  totals.counted_bytes, totals.comment_bytes),
                    rate, sizeof rate);
  Edit7->setText(QString::fromLatin1(rate));

  Label9->clear();
  fit_to_screens(this);
  OKBtn->setFocus();
}

void TOKBottomDlg1::PavlBtnClick() {
  const std::int32_t n = marked_count();
  if (n == 1) {
    // One mark goes straight to the tool. The tool is launched only when writing the data file
    // returns 0, with Shift flag 0, and pending events are processed through the callback.
    if (pavl_data_write() == 0) pavl_launch(0, [] { QCoreApplication::processEvents(); });
    return;
  }
  StaticAnalysisDialogs* dialogs = static_analysis_dialogs();
  if (dialogs == nullptr) return;
  const bool ok = dialogs->output_folder(this);
  program_window_closed();
  if (!ok) return;
  // Batch kind 0, with the mark count read before the folder dialog.
  pavl_batch_set(0, n);
  dialogs->run_batch(this);
  program_window_closed();
}
