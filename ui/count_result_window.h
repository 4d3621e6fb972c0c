// The count result window TExecuteDlg, "Mirto-lumo! Execution result": the
// modal window that shows an interactive step count, one list row per
// record of the current side. From it the user sorts and selects rows,
// opens the property window of the selection, saves reports of it, searches
// the counted text for keywords or tallies the static-analysis findings,
// copies rows to the clipboard, opens a row in the editor or as a link, and
// hands rows to the static-analysis tool.
//
// The window only moves data between its controls and the engine: the rows
// come from list_make_count, sorting from result_sort_compare, the clipboard
// text from result_copy_text, the report kind from save_kind_for. The
// compare result window TExecuteDlg2 derives from it, shares its controls,
// layout and sorting, and replaces the handlers that differ.
//
// Its whole set-up runs at every activation: when it is shown, and again when
// a window of the program that it opened over itself (a property window, a
// static-analysis dialog) has closed; file choosers and message boxes do not
// count.
#pragma once

#include "config/keyword_state.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "config/keyword_file.h"
#include "engine/count/code_conversion.h"
#include "results/result_columns.h"
#include "results/result_lists.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTreeView;
class ResultListModel;
class QWidget;
class TOKBottomDlg1;

// Sort state of the count list: +-(column + 1); 1 after every filling.
extern std::int32_t g_result_sort;
// 1 while Shift is held on the count list or its "Pavlen-lumo!" button: the
// static-analysis tool then gets its option "/r".
extern std::uint8_t g_pavl_shift;

class TExecuteDlg : public QDialog {
  Q_OBJECT

 public:
  // The save dialog: shows the filters with filter_index (from 1) selected
  // and the default suffix; on confirmation gives the chosen name and filter
  // index and returns true.
  using SavePicker = std::function<bool(QWidget* parent, const QString& default_suffix, const QStringList& filters,
                                        int& filter_index, QString& file_name)>;

  explicit TExecuteDlg(QWidget* parent = nullptr);
  ~TExecuteDlg() override;

  // Replaces the save dialog (tests answer it).
  void set_save_picker(SavePicker picker);

  // Handlers, named after their components and events.
  virtual void FormActivate();
  virtual void FormClose();
  void FormResize();
  void Button1Click();
  virtual void Button2Click();
  virtual void X1Click();
  virtual void OKBtnClick();
  void ListView1ColumnClick(int column);
  virtual void ListView1DblClick();
  virtual void E1Click();
  void ListView1SelectItem();
  void PopupMenu1Popup();
  void ComboBox1Select(int index);
  virtual void Button4Click();
  void Button5Click();
  void D1Click();
  // Same-action handlers.
  void Button3Click() { X1Click(); }
  void N1Click() { Button2Click(); }
  void S1Click() { OKBtnClick(); }

  // The rows as the last filling made them, in record order.
  const std::vector<result_row>& rows() const { return rows_; }

 protected:
  // The state that each result window keeps on its own.
  virtual std::int32_t& result_sort() { return g_result_sort; }
  virtual std::uint8_t& pavl_shift() { return g_pavl_shift; }
  // Fills rows_ from the engine and shows them in ListView1.
  virtual void fill_list();
  // Shows the property window of the marked rows modally.
  virtual void show_property_window();

  void done(int result) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // ---- shared steps of both result windows ----
  // The columns: ListView1's header from columns_, then every row's texts.
  void apply_columns();
  // Activation: the search panel, the static-analysis button, "Abort"
  // hidden, the layout, and every control disabled until the list is filled.
  void setup_panel_and_disable();
  // Activation after the filling: "Exit", the selection, the other buttons,
  // the search controls, the keyword box emptied and "And" from [ANDSCH].
  void enable_after_fill();
  // Activation's end: the position on the monitors, the Shift flag, layout.
  void finish_activation();
  // ListView1 from rows_.
  void show_rows();
  // Selects every row and focuses the list, or focuses "Exit" without rows.
  void select_all_and_focus();
  // Selects every row as one range.
  void select_all_rows();
  void focus_list_if_rows();
  // The "No." numbers of the selected rows in list order.
  std::vector<std::int32_t> selected_numbers() const;
  int selected_count() const;
  bool has_rows() const;
  // The search controls while a search runs (true) and at rest (false).
  void set_search_running(bool running);
  // The search's common ending: a close asked for during the search.
  void end_search();
  // The common start of a search: the findings-file dialog for the tally
  // (false when it was cancelled), the "And" box, the keyword history; the
  // keyword text into text.
  bool prepare_search(char (&text)[kKeywordSize]);
  // After a program window opened over this one has closed.
  void program_window_closed();
  // The keyword box's text and items, and putting them back (items sorted).
  keyword_list keyword_box() const;
  void set_keyword_box(const keyword_list& list);
  // Writes [ANDSCH] from "And" and the keyword items to the history file.
  void store_search_settings();
  // Runs the save dialog for window (0 count, 1 compare) with the save mode
  // mode; on confirmation stores the new mode and returns the report kind
  // and the name. False when cancelled.
  bool ask_save(int window, std::int32_t& mode, int* kind, std::string* file_name);

  // Controls, named as the form names them.
  QTreeView* ListView1 = nullptr;
  ResultListModel* model_ = nullptr;  // the rows of ListView1
  QWidget* Panel3 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QPushButton* Button4 = nullptr;
  QPushButton* Button5 = nullptr;
  QLabel* Label1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* N1 = nullptr;
  QAction* S1 = nullptr;
  QAction* E1 = nullptr;
  QAction* X1 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QAction* D1 = nullptr;
  DEdEvar PzConv1;

  list_columns columns_;
  std::vector<result_row> rows_;
  bool searching_ = false;      // a search or tally runs
  bool close_pending_ = false;  // closing was asked for during it
  bool search_panel_ = false;   // the search controls are in use ([SCHMODE] >= 1)

 private:
  void create_controls();
  void connect_signals();
  void sort_list();

  SavePicker save_picker_;
  TOKBottomDlg1* property_window_ = nullptr;
};
