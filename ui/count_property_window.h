// The count property window TOKBottomDlg1, "Mirto-lumo! Property": the
// totals of the records that the count result window marked (path, module
// name, total and actual steps, comment rate, and with the settings the
// comment and empty steps and the numbers of classes and modules), and the
// hand-off of the marked records to the static-analysis tool. Everything is
// computed at every activation from the marks as they stand; the window
// stores nothing and changes no mark.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TOKBottomDlg1 : public QDialog {
  Q_OBJECT

 public:
  explicit TOKBottomDlg1(QWidget* parent = nullptr);

  void FormActivate();
  void OKBtnClick();
  void PavlBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void create_controls();
  void connect_signals();
  void program_window_closed();

  QFrame* Panel1 = nullptr;
  QLineEdit* Edit1 = nullptr;  // path
  QLineEdit* Edit2 = nullptr;  // module name
  QLineEdit* Edit3 = nullptr;  // total
  QLineEdit* Edit4 = nullptr;  // actual
  QLineEdit* Edit5 = nullptr;  // classes
  QLineEdit* Edit6 = nullptr;  // modules
  QLineEdit* Edit7 = nullptr;  // comment rate
  QLineEdit* Edit8 = nullptr;  // comment steps
  QLineEdit* Edit9 = nullptr;  // empty steps
  QLabel* LabelClasses = nullptr;
  QLabel* LabelModules = nullptr;
  QLabel* LabelComment = nullptr;
  QLabel* LabelEmpty = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* PavlBtn = nullptr;
  QLabel* Label9 = nullptr;  // progress of the totals
};
