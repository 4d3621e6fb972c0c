/*
 * Implements the static-analysis dialog seam. It creates the findings-file, progress and
 * output-folder dialogs once, with the main window as parent, and runs each one modally on
 * request. Callers learn only whether the file or folder dialog was accepted.
 */
#include "ui/program_dialogs.h"

#include "ui/pavl_output_dialog.h"
#include "ui/pavl_progress_dialog.h"
#include "ui/static_analysis_file_dialog.h"

ProgramStaticAnalysisDialogs::ProgramStaticAnalysisDialogs(QWidget* parent)
    : file_dialog_(new TOKBottomDlg(parent)),
      progress_dialog_(new TOKBottomDlg4(parent)),
      folder_dialog_(new TOKBottomDlg5(parent)) {}

bool ProgramStaticAnalysisDialogs::result_files(QWidget*) { return file_dialog_->exec() == QDialog::Accepted; }

bool ProgramStaticAnalysisDialogs::output_folder(QWidget*) {
  return folder_dialog_->exec() == QDialog::Accepted;
}

// The batch's outcome is not returned here; it stays in the progress dialog's last_result().
void ProgramStaticAnalysisDialogs::run_batch(QWidget*) { progress_dialog_->exec(); }
