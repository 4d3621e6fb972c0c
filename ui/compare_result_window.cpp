/*
 * Specialises the count result window for comparison rows. TExecuteDlg2 keeps the base form,
 * layout and keyword handling, and overrides the handlers whose data differ. Through the
 * result_sort and pavl_shift overrides, its sort state and held-Shift flag live in g_result_sort2
 * and g_pavl_shift2, so the two lists sort independently. Each action first marks the selected
 * rows with mark_selected_pair, and the branches after it work from those marks. Activation
 * refills the list, selects every row and drops the search columns the last search added.
 */
#include "ui/compare_result_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "config/fixed_text.h"
#include "config/keyword_state.h"
#include "config/settings_block.h"
#include "engine/count/findings_tally.h"
#include "engine/count/keyword_search.h"
#include "engine/count/pavl_batch.h"
#include "engine/count/stop_flag.h"
#include "results/editor_handoff.h"
#include "results/marks.h"
#include "results/pavl_data_file.h"
#include "results/pavl_launch.h"
#include "results/report_rules.h"
#include "results/report_save.h"
#include "results/totals.h"
#include "ui/column_fit.h"
#include "ui/compare_property_window.h"
#include "ui/qt_progress.h"
#include "ui/result_list_model.h"
#include "ui/static_analysis_dialogs.h"
#include "ui/text_convert.h"

// Starts at 1, the state that every activation and every search sets again before filling.
std::int32_t g_result_sort2 = 1;
std::uint8_t g_pavl_shift2 = 0;

// The base constructor has already applied the count columns; they are replaced here by the
// compare set.
TExecuteDlg2::TExecuteDlg2(QWidget* parent) : TExecuteDlg(parent) {
  setObjectName("TExecuteDlg2");
  columns_ = compare_columns_base();
  apply_columns();
}

TExecuteDlg2::~TExecuteDlg2() = default;

void TExecuteDlg2::FormActivate() {
  columns_fit_class(columns_, g_sys_settings.viewcls);
  apply_columns();
  setup_panel_and_disable();

  result_sort() = 1;
  fill_list();
  enable_after_fill();

  // The keyword is emptied only after the list is filled. The search columns are dropped, and the
  // title reset, only when compare_search_columns_remove reports 1.
  char empty[1] = "";
  set_keyword(0, empty);
  set_keyword_slots(0);
  if (compare_search_columns_remove(columns_, compare_search_column(g_sys_settings.viewcls)) == 1) {
    apply_columns();
    search_title_set(-1, "");
  }
  finish_activation();
}

void TExecuteDlg2::FormClose() {
  // The search columns stay until the next activation removes them.
  if (g_sys_settings.schmode > 0) store_search_settings();
}

// Like the count window's filling, but list_make_compare gets no PzConv1.
void TExecuteDlg2::fill_list() {
  model_->show_rows(nullptr);
  QtProgress progress(nullptr, Label1);
  list_make_compare(rows_, progress);
  show_rows();
}

// Built on first use and then kept. After the modal run, the list is refreshed through
// FormActivate if this window is still visible.
void TExecuteDlg2::show_property_window() {
  if (property_window_ == nullptr) property_window_ = new TOKBottomDlg3(this);
  property_window_->exec();
  program_window_closed();
}

// The selected pair is marked before any branch is taken. With one row selected and the
// static-analysis button enabled, the tool runs. Otherwise the property window opens when opening
// the sources returns -1 and rows are selected.
void TExecuteDlg2::ListView1DblClick() {
  if (searching_) return;
  mark_selected_pair(selected_numbers());
  if (Button3->isEnabled() && selected_count() == 1) {
    X1Click();
  } else if (open_compare_sources_at_line() == -1 && selected_count() > 0) {
    show_property_window();
  }
  focus_list_if_rows();
}

void TExecuteDlg2::E1Click() {
  mark_selected_pair(selected_numbers());
  open_compare_sources_at_line();
  focus_list_if_rows();
}

void TExecuteDlg2::Button2Click() {
  if (selected_count() > 0) {
    mark_selected_pair(selected_numbers());
    show_property_window();
  }
  focus_list_if_rows();
}

void TExecuteDlg2::X1Click() {
  if (pavl_tool_present() != 1) {
    Button3->hide();
    FormResize();
    return;
  }
  mark_selected_pair(selected_numbers());
  if (selected_count() == 1) {
    pair_totals totals;
    QtProgress progress(nullptr, Label2);
    total_selected_pair(totals, progress);
    if (pavl_data_write() == 0) pavl_launch(pavl_shift(), [] { QCoreApplication::processEvents(); });
    return;
  }
  StaticAnalysisDialogs* dialogs = static_analysis_dialogs();
  if (dialogs == nullptr) return;
  const std::int32_t rows = marked_count();
  const bool ok = dialogs->output_folder(this);
  program_window_closed();
  if (!ok) return;
  // Passes 1 where the count window passes 0. The marks are counted before the folder dialog.
  pavl_batch_set(1, rows);
  dialogs->run_batch(this);
  program_window_closed();
}

void TExecuteDlg2::OKBtnClick() {
  if (selected_count() == 0) return;
  mark_selected_pair(selected_numbers());
  int kind = 0;
  std::string name;
  // Uses save window 1 and cmpsvmode, which ask_save moves to the filter the user picked.
  if (ask_save(1, g_sys_settings.cmpsvmode, &kind, &name)) {
    const int result = save_compare_report(kind, name.c_str(), &PzConv1, 0);
    if (result != 0) report_save_failed(name.c_str(), result, 0, nullptr);
  }
  focus_list_if_rows();
}

void TExecuteDlg2::Button4Click() {
  const int kind = g_sys_settings.schmode;
  char text[kKeywordSize];
  if (!prepare_search(text)) return;
  const int c = compare_search_column(g_sys_settings.viewcls);
  if (text[0] != '\0' || kind == 5) {
    set_keyword(0, text);
    set_keyword_slots(1);
    // Shows two search columns at c; the last argument is 1 only for the result-file kind.
    compare_search_columns_show(columns_, c, kind == 5 ? 1 : 0);
    apply_columns();
    if (kind == 5)
      search_title_set(3, "");
    else
      search_title_set(2, text);
  } else {
    set_keyword(0, text);
    set_keyword_slots(0);
    if (compare_search_columns_remove(columns_, c) == 1) {
      apply_columns();
      search_title_set(-1, "");
    }
  }

  if (get_keyword_slots() > 0) {
    set_search_running(true);
    set_stop(0);
    QtProgress progress(ProgressBar1, Label1);
    // A failed or stopped search shows nothing: the hits stand as it left them.
    if (kind == 5) {
      // For the result-file kind, both sides are tallied, after-change first.
      csvtally_after(progress);
      csvtally_before(progress);
    } else {
      keysearch_pairs(progress, PzConv1);
    }
    // Cleared before the refill so that ListView1SelectItem, which returns early while searching_
    // is set, enables the buttons for the rows selected next.
    searching_ = false;
    result_sort() = 1;
    fill_list();
    CancelBtn->setEnabled(true);
    select_all_and_focus();
    set_search_running(false);
    // The two columns just added stand at the right end, often past the
    // view: they are shown beside the names instead.
    show_search_columns(ListView1, name_columns(g_sys_settings.viewcls), c, 2);
  }
  end_search();
}
