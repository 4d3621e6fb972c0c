// The "Save File Auto Execution" dialog: edits the in-memory auto-execution
// settings (what to run, which report to save where, what to search, whether
// the static-analysis tool runs, which settings file to load) before the main
// window writes them with its file lists to an auto-execution file. Every
// control is set from its field when the dialog is shown; Save stores them
// all back, Cancel stores nothing.
#pragma once

#include <QDialog>

#include "config/settings_block.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TOKBottomDlg6 : public QDialog {
  Q_OBJECT

 public:
  explicit TOKBottomDlg6(QWidget* parent = nullptr);

  QCheckBox* CheckBox1 = nullptr;  // [AUTOFLDSV] of the settings
  QComboBox* ComboBox1 = nullptr;  // [EXEMODE]
  QComboBox* ComboBox2 = nullptr;  // [RSLMODE]
  QLineEdit* Edit1 = nullptr;      // [RSLNAME]
  QLineEdit* Edit2 = nullptr;      // [RSLPATH]
  QPushButton* Button1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;  // [MSGMODE]
  QComboBox* ComboBox3 = nullptr;  // [RSLSLCT]
  QComboBox* ComboBox4 = nullptr;  // [SCHMODE]
  QLineEdit* Edit3 = nullptr;      // [SCHPATH]
  QPushButton* Button2 = nullptr;
  QComboBox* ComboBox5 = nullptr;  // [SCHSLCT]
  QComboBox* ComboBox6 = nullptr;  // [PAVLAUTO]
  QLineEdit* Edit4 = nullptr;      // [PAVLPATH]
  QPushButton* Button3 = nullptr;
  QComboBox* ComboBox7 = nullptr;  // [PAVLSLCT]
  QLineEdit* Edit5 = nullptr;      // [SYSPATH]
  QPushButton* Button4 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

  void OKBtnClick();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void create_controls();
  void connect_signals();
  void FormActivate();

  // Start folders of the two folder pickers.
  char result_start_[kPathSize] = {};
  char pavl_start_[kPathSize] = {};
};
