// The settings dialog "Mirto-lumo! system setting": seven pages of check
// boxes, lists, spin edits and texts, one control per setting. Each showing
// loads every setting from the settings block through the accessor groups;
// "OK" stores every control back the same way and brings the loaded
// definitions' line ends in line with the line separation code; "Cancel"
// (or Esc) stores nothing. Only the block in memory changes: the settings
// file is written elsewhere.
#pragma once

#include <QDialog>

#include "ui/file_pickers.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

class TPagesDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TPagesDlg(QWidget* parent = nullptr);

  // Replaces the file chooser of the browse buttons (tests answer it).
  void set_open_file_picker(OpenFilePicker picker) { picker_ = std::move(picker); }

  // Loads every control from the settings block (run at every showing).
  void FormActivate();

  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;  // "Step calculation"
  QWidget* TabSheet2 = nullptr;  // "Step compare"
  QWidget* TabSheet3 = nullptr;  // "File operation"
  QWidget* TabSheet4 = nullptr;  // "Extension file operation"
  QWidget* TabSheet5 = nullptr;  // "Auto execution"
  QWidget* TabSheet6 = nullptr;  // "Others"
  QWidget* TabSheet7 = nullptr;  // "Static analysis"

  QComboBox* ComboBox1 = nullptr;  // DELIMIT
  QComboBox* ComboBox2 = nullptr;  // NEXTLCHK
  QComboBox* ComboBox3 = nullptr;  // CSVPATNO
  QComboBox* ComboBox4 = nullptr;  // CSVLINNO
  QComboBox* ComboBox5 = nullptr;  // CSVDATNO
  QComboBox* ComboBox6 = nullptr;  // CSVDSCNO
  QComboBox* ComboBox7 = nullptr;  // CSVEXT1NO
  QComboBox* ComboBox8 = nullptr;  // CSVEXT2NO
  QSpinBox* CSpinEdit1 = nullptr;  // MDCUTMAX
  QSpinBox* CSpinEdit2 = nullptr;  // PATHCNT

  QCheckBox* CheckBox1 = nullptr;   // LCNTKND
  QCheckBox* CheckBox2 = nullptr;   // NONEFLG
  QCheckBox* CheckBox3 = nullptr;   // MULTFLG
  QCheckBox* CheckBox4 = nullptr;   // DLNONFLG
  QCheckBox* CheckBox5 = nullptr;   // DELCFLG
  QCheckBox* CheckBox6 = nullptr;   // USECFLG
  QCheckBox* CheckBox7 = nullptr;   // CMTMLFLG
  QCheckBox* CheckBox8 = nullptr;   // EOFFLG
  QCheckBox* CheckBox9 = nullptr;   // SUBFFLG
  QCheckBox* CheckBox10 = nullptr;  // FOLDCLR
  QCheckBox* CheckBox11 = nullptr;  // MDCNTFLG
  QCheckBox* CheckBox12 = nullptr;  // CMPNOFLG
  QCheckBox* CheckBox13 = nullptr;  // FLDSVFLG
  QCheckBox* CheckBox14 = nullptr;  // MDCUTFLG
  QCheckBox* CheckBox15 = nullptr;  // MDCMPFLG
  QCheckBox* CheckBox16 = nullptr;  // PREPROCT
  QCheckBox* CheckBox17 = nullptr;  // VIEWCLS
  QCheckBox* CheckBox18 = nullptr;  // CMTCOUNT
  QCheckBox* CheckBox19 = nullptr;  // CGSTRFLG
  QCheckBox* CheckBox20 = nullptr;  // BDELCFLG
  QCheckBox* CheckBox21 = nullptr;  // OUTMODE
  QCheckBox* CheckBox22 = nullptr;  // FCMPMODE
  QCheckBox* CheckBox23 = nullptr;  // STRIFLG
  QCheckBox* CheckBox24 = nullptr;  // DELCMPMD
  QCheckBox* CheckBox25 = nullptr;  // FCMPOUTM
  QCheckBox* CheckBox26 = nullptr;  // ALLCOUNT
  QCheckBox* CheckBox27 = nullptr;  // FCMPTIME
  QCheckBox* CheckBox28 = nullptr;  // OUTCMTMD
  QCheckBox* CheckBox29 = nullptr;  // ZEROFILE
  QCheckBox* CheckBox30 = nullptr;  // FILECHK
  QCheckBox* CheckBox31 = nullptr;  // MOUTUSEC
  QCheckBox* CheckBox32 = nullptr;  // AUTOFLDSV
  QCheckBox* CheckBox33 = nullptr;  // AUTOSTOP
  QCheckBox* CheckBox34 = nullptr;  // CMTSPCCNT
  QCheckBox* CheckBox35 = nullptr;  // CMTSPCOUT
  QCheckBox* CheckBox36 = nullptr;  // CMTPERMODE

  QLineEdit* Edit1 = nullptr;   // EDITOR
  QLineEdit* Edit2 = nullptr;   // EDITOPT
  QLineEdit* Edit3 = nullptr;   // AUTOEXEC
  QLineEdit* Edit4 = nullptr;   // CGSTRPTH
  QLineEdit* Edit5 = nullptr;   // CSVHDSTR
  QLineEdit* Edit6 = nullptr;   // CSVAPATH
  QLineEdit* Edit7 = nullptr;   // CSVBPATH
  QLineEdit* Edit8 = nullptr;   // EXTEDIT
  QLineEdit* Edit9 = nullptr;   // CSVEXT1NAM
  QLineEdit* Edit10 = nullptr;  // CSVEXT2NAM

  QPushButton* Button1 = nullptr;  // browse for Edit1
  QPushButton* Button2 = nullptr;  // browse for Edit3
  QPushButton* Button3 = nullptr;  // browse for Edit4
  QPushButton* Button4 = nullptr;  // browse for Edit6
  QPushButton* Button5 = nullptr;  // browse for Edit7
  QPushButton* Button6 = nullptr;  // browse for Edit8
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 public slots:
  void OKBtnClick();
  void CancelBtnClick();
  void CheckBox3Click();
  void CheckBox6Click();
  void CheckBox21Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void create_controls();
  void connect_signals();
  QWidget* make_step_calculation_page();
  QWidget* make_step_compare_page();
  QWidget* make_file_operation_page();
  QWidget* make_extension_page();
  QWidget* make_auto_execution_page();
  QWidget* make_others_page();
  QWidget* make_static_analysis_page();
  QCheckBox* check_box(const char* name, const char* caption);
  QLineEdit* line_edit(const char* name);
  QPushButton* browse_button(const char* name, const char* caption);
  QComboBox* position_list(const char* name);
  // Shows the file chooser for edit; a chosen file replaces the edit's text.
  void browse(QLineEdit* edit, const char* default_ext, const char* filter);

  OpenFilePicker picker_;
};
