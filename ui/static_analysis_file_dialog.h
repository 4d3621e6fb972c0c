// The static-analysis result-file dialog "Static analysis": names the two
// CSV files of findings (after change, before change) that a findings tally
// reads. It shows the stored names at every showing and stores both on "OK";
// "Cancel" stores nothing.
#pragma once

#include <QDialog>

#include "ui/file_pickers.h"

class QLineEdit;
class QPushButton;

class TOKBottomDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TOKBottomDlg(QWidget* parent = nullptr);

  // Replaces the file chooser of the browse buttons (tests answer it).
  void set_open_file_picker(OpenFilePicker picker) { picker_ = std::move(picker); }

  // Shows the stored result files (run at every showing).
  void FormActivate();

  QLineEdit* Edit6 = nullptr;  // after change
  QLineEdit* Edit7 = nullptr;  // before change
  QPushButton* Button4 = nullptr;
  QPushButton* Button5 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 public slots:
  void Button4Click();
  void Button5Click();
  void OKBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void create_controls();
  void connect_signals();
  void browse(QLineEdit* edit);

  OpenFilePicker picker_;
};
