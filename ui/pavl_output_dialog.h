// The output-folder dialog "Pavlen-lumo! execute": asks where a batch of the
// static-analysis tool writes its results ([OUTPATH]) and whether it makes a
// folder named by the current date and time ([MKPAVLDIR]). Showing it fills
// an empty [OUTPATH] with the program folder at once; "OK" stores both
// controls, "Cancel" nothing more.
#pragma once

#include <QDialog>

#include "ui/file_pickers.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TOKBottomDlg5 : public QDialog {
  Q_OBJECT

 public:
  explicit TOKBottomDlg5(QWidget* parent = nullptr);

  // Replaces the folder chooser of "Browse..." (tests answer it).
  void set_folder_picker(FolderPicker picker) { picker_ = std::move(picker); }

  // Shows the stored output folder and switch (run at every showing).
  void FormActivate();

  QLineEdit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 public slots:
  void Button1Click();
  void OKBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void create_controls();
  void connect_signals();

  FolderPicker picker_;
};
