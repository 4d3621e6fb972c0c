// The main window: the after-change and before-change file lists that every
// run works on, the list of registered language definitions, the progress
// area, and the actions of the menu and tool bar with their enabling. It also
// carries the program's life cycle: the command-line switches and the splash
// at creation, every activation (re-checking the definition files, and once
// the auto-execution), and the shutdown that saves the settings.
//
// A run is in progress exactly while the Abort action Execstop1 is enabled;
// every list, key, double-click and drop handler does nothing then.
//
// The windows that other parts of the program build (settings dialog, about
// box, splash, help window, result windows) are reached through the seams
// below, which do nothing until they are set.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/settings_block.h"
#include "engine/compare/file_registration.h"
#include "engine/compare/name_rules.h"
#include "engine/count/code_conversion.h"

class QAction;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QtProgress;
class TOKBottomDlg2;
class TOKBottomDlg6;

// What the main window needs of windows built elsewhere.
struct MainWindowSeams {
  // The settings dialog TPagesDlg, shown modally.
  std::function<void(QWidget* owner)> show_settings;
  // The about box TAboutBox, shown modally.
  std::function<void(QWidget* owner)> show_about;
  // The help window on the help file (CP932 path); and closing it at exit.
  std::function<void(const char* help_path)> show_help;
  std::function<void()> close_help;
  // The splash window TSplashForm, created and shown; nullptr for none. The
  // window is deleted by the main window once the wait is over.
  std::function<QWidget*(QWidget* owner)> open_splash;
  // Whether the splash window was clicked.
  std::function<bool(QWidget* splash)> splash_clicked;
  // Clears the held-Shift flags of the two result windows.
  std::function<void()> clear_result_shift_flags;
};

// The address of the information page opened by "Latest information".
constexpr const char* kInformationPage = "https://mirtolumo.example.org/";

// The order of two file-list rows under a sort state (column index + 1,
// negative for descending): the "No." column compares the captions as
// numbers, other columns their texts ignoring case by the user's locale.
// Negative, 0 or positive as row a sorts before, with or after row b.
int list_sort_compare(const QTreeWidgetItem* a, const QTreeWidgetItem* b, int state);

class TSDIAppForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TSDIAppForm(QWidget* parent = nullptr);
  ~TSDIAppForm() override;

  MainWindowSeams& seams() { return seams_; }

  // Creation: reads the command-line parameters (CP932, the program's path
  // left out), shows the splash, resets every setting to the factory values,
  // lets the side groups take drops and installs the application-wide hooks.
  void FormCreate(const std::vector<std::string>& params);
  // Every activation of the window or of the application.
  void FormActivate();
  // The shutdown work (runs when the window closes).
  void FormClose();

  // Disables the file, edit, run and settings-file actions, the definition
  // buttons and both folder boxes, and enables Abort; AfterEnabled reverses it.
  void BeforeEnabled();
  void AfterEnabled();
  bool run_in_progress() const;

  // Registers a path on a side: path is a CP932 text of at most 521 bytes
  // (trailing separators are removed in place), rows_before the row count
  // before the operation, paths_given the number of paths of the operation.
  // Returns kAttrFolder or kAttrFile, or -1 when the path does not exist.
  int SetAfterFileList(char* path, int rows_before, int paths_given);
  int SetBeforeFileList(char* path, int rows_before, int paths_given);
  // Names what the last registration left out (an unreadable file, a name
  // the program cannot hold ...) in the status bar (LeftOutLabel), and shows
  // the unregistered files (Memo1) when [FILECHK] is 1 and there are any.
  void MemoDisp();
  // The application-wide hook, installed by FormCreate: F1 in any window of
  // the program opens the help, and the activation of the program's forms is
  // followed. Returns true when the event was used up (never: it goes on).
  bool AppMessage(QObject* target, QEvent* event);
  // The auto-execution run of g_auto_exec_file: fills the lists from the
  // file and starts the run it names (nothing but the lists under "/na").
  // Returns the result of opening the file, or of the closing log call.
  int AutoExecute();

  // Nobody sees the window or answers it (no display): a run's results are
  // not shown, and the window closes once the first activation's
  // auto-execution is over, since nothing more can happen.
  void set_no_display(bool no_display) { no_display_ = no_display; }
  // The program's exit status as the auto-execution of the first activation
  // left it: 0, or kExitRunFailed when that run failed (its reason was
  // written to standard error).
  int exit_status() const { return exit_status_; }

  // The row texts of a file list, in list order (CP932).
  std::vector<std::string> file_rows(int side) const;

  // Actions.
  void Afoldersel1Execute();
  void Bfoldersel1Execute();
  void Afiledel1Execute();
  void Bfiledel1Execute();
  void N2Click();
  void S1Click();
  void Opensys1Execute();
  void Savesys1Execute();
  void Exit1Execute();
  void Systemedit1Execute();
  void Astepcnt1Execute();
  void Bstepcnt1Execute();
  void Modulecmp1Execute();
  void ExecstopItemClick();
  void Mirtohelp1Execute();
  void mirtosupportExecute();
  void Mirtoabout1Execute();
  // Definition list buttons.
  void Button1Click();
  void Button2Click();
  // File-list operations of a side (0 after change, 1 before change).
  void list_column_click(int side, int column);
  void list_copy(int side);
  void list_paste(int side);
  void list_open_selected(int side);
  void drop_paths(int side, const QStringList& paths);
  void typed_folder(int side);
  void open_selected_definition();

  // Controls, named as in the design.
  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QTreeWidget* ListView1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QTreeWidget* ListView2 = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QTreeWidget* ListView3 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QGroupBox* GroupBox4 = nullptr;
  QLabel* Label1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* Image1 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  // In the status bar: what the last registration left out, with why (the
  // first path, and every path in its tooltip); empty when nothing was.
  QLabel* LeftOutLabel = nullptr;

  QAction* Afoldersel1 = nullptr;
  QAction* Bfoldersel1 = nullptr;
  QAction* Afiledel1 = nullptr;
  QAction* Bfiledel1 = nullptr;
  QAction* Openauto1 = nullptr;
  QAction* Saveauto1 = nullptr;
  QAction* Opensys1 = nullptr;
  QAction* Savesys1 = nullptr;
  QAction* Exit1 = nullptr;
  QAction* Systemedit1 = nullptr;
  QAction* Astepcnt1 = nullptr;
  QAction* Bstepcnt1 = nullptr;
  QAction* Modulecmp1 = nullptr;
  QAction* Execstop1 = nullptr;
  QAction* Mirtohelp1 = nullptr;
  QAction* mirtosupport = nullptr;
  QAction* Mirtoabout1 = nullptr;

  // The hidden memos: paths left out by file registration (Memo1) and the
  // folders listed into the after (Memo2) and before (Memo3) list.
  std::vector<std::string> Memo1;
  std::vector<std::string> Memo2;
  std::vector<std::string> Memo3;

  // The code-conversion component that the runs hand to the engines, and the
  // hidden work list that holds the string-replacement rules of a compare.
  DEdEvar PzConv1;
  namerule_list ListBox1;

  // The progress interface of the engines on ProgressBar1 and Label1.
  QtProgress& progress() { return *progress_; }

  TOKBottomDlg2& unregistered_dialog();
  TOKBottomDlg6& autoexec_editor();

  // Names the paths in LeftOutLabel (clears it when there are none).
  void show_left_out(const std::vector<left_out_path>& paths);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void create_controls();
  void create_actions();
  void create_menu_and_tool_bar();
  void connect_signals();

  QTreeWidget* list_of(int side) const;
  QLineEdit* folder_box_of(int side) const;
  std::vector<std::string>& folder_memo_of(int side);
  // Registers path on a side; what a walk could not or would not take is
  // also appended to *omitted when given, else to left_out_.
  int set_file_list(int side, char* path, int rows_before, int paths_given,
                    std::vector<left_out_path>* omitted = nullptr);
  // A chosen, dropped or pasted path that the program cannot hold: in the
  // unregistered files, and named as left out.
  void leave_out_unholdable(const std::string& shown, const QString& given);
  // What the registrations of the last user action left out, with why.
  std::vector<left_out_path> left_out_;
  void side_reset(int side);
  void first_row_focus(int side);
  void delete_selected_rows(int side);
  void folder_select(int side);
  void clear_both_sides();
  void fill_definitions();
  int recheck_definitions();
  void set_idle_progress();
  bool handle_list_key(int side, QKeyEvent* key);
  bool handle_drop_event(int side, QEvent* event);
  void schedule_activation();
  void startup_run_done(const char* not_started);
  void show_help();
  // The run actions and what they need of the window.
  friend class MainRunHost;
  void run_action(int action);
  void show_run_results(int action);

  MainWindowSeams seams_;
  std::unique_ptr<QtProgress> progress_;
  std::unique_ptr<QObject> app_hook_;
  QList<QAction*> run_disabled_actions_;
  TOKBottomDlg2* own_dialog2_ = nullptr;
  TOKBottomDlg6* own_dialog6_ = nullptr;
  QWidget* last_active_form_ = nullptr;
  bool activation_pending_ = false;
  bool closed_ = false;
  bool no_display_ = false;
  int exit_status_ = 0;
};
