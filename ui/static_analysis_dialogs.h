// The static-analysis dialogs that the result windows and the property
// windows open modally: the findings-file dialog (TOKBottomDlg), the
// output-folder dialog (TOKBottomDlg5) and the batch progress dialog
// (TOKBottomDlg4). The program installs its dialogs here at start-up. Until
// then no dialog is shown and every question reads as cancelled, so the
// windows that open them work on their own.
#pragma once

class QWidget;

class StaticAnalysisDialogs {
 public:
  virtual ~StaticAnalysisDialogs() = default;
  // TOKBottomDlg: the two findings files of the search kind 5. True on OK.
  virtual bool result_files(QWidget* over) = 0;
  // TOKBottomDlg5: the output folder of a batch. True on OK.
  virtual bool output_folder(QWidget* over) = 0;
  // TOKBottomDlg4: runs the batch prepared by pavl_batch_set, with its
  // progress and Cancel, and closes when it has ended.
  virtual void run_batch(QWidget* over) = 0;
};

// Installs the dialogs (nullptr: none) and returns the previous ones.
StaticAnalysisDialogs* set_static_analysis_dialogs(StaticAnalysisDialogs* dialogs);
// The installed dialogs, or nullptr.
StaticAnalysisDialogs* static_analysis_dialogs();
