// The program's static-analysis dialogs behind the seam that the result and
// property windows open them through: the findings-file dialog, the
// output-folder dialog and the batch progress dialog, each created once.
#pragma once

#include "ui/static_analysis_dialogs.h"

class TOKBottomDlg;
class TOKBottomDlg4;
class TOKBottomDlg5;

class ProgramStaticAnalysisDialogs : public StaticAnalysisDialogs {
 public:
  // The dialogs are created with the given parent (the main window) and
  // destroyed with it.
  explicit ProgramStaticAnalysisDialogs(QWidget* parent);
  bool result_files(QWidget* over) override;
  bool output_folder(QWidget* over) override;
  void run_batch(QWidget* over) override;

  TOKBottomDlg* file_dialog() const { return file_dialog_; }
  TOKBottomDlg4* progress_dialog() const { return progress_dialog_; }
  TOKBottomDlg5* folder_dialog() const { return folder_dialog_; }

 private:
  TOKBottomDlg* file_dialog_;
  TOKBottomDlg4* progress_dialog_;
  TOKBottomDlg5* folder_dialog_;
};
