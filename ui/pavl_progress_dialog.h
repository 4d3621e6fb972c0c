// The run-progress dialog "Pavlen-lumo! execute": once shown, it runs the
// prepared static-analysis batch (pavl_batch_set was called before) with its
// own progress bar and label, reports a failure in a message box and closes
// itself when the batch has ended. "Cancel" asks the batch to stop before
// its next row; the dialog then closes when the running row has finished.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TOKBottomDlg4 : public QDialog {
  Q_OBJECT

 public:
  explicit TOKBottomDlg4(QWidget* parent = nullptr);

  // Runs the batch once; activations during the batch are ignored.
  void FormActivate();
  // The batch's result of the last run (0, -1, -2 or -3).
  int last_result() const { return last_result_; }

  QLabel* Label1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* CancelBtn = nullptr;

 public slots:
  // While the batch runs, Esc and the close box ask it to stop, as "Cancel"
  // does, instead of hiding a window that is still working.
  void reject() override;
  void CancelBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void create_controls();
  void connect_signals();

  bool running_ = false;
  int last_result_ = 0;
};
