// The compare property window TOKBottomDlg3, "Mirto-lumo! Property": the
// totals of the comparison rows that the compare result window marked (the
// after-change and before-change paths, the module name, the new, original,
// changed, re-used and deleted steps, and with [MDCNTFLG] the classes and
// modules by state), and the hand-off of the marked rows to the
// static-analysis tool. Everything is computed at every activation from the
// marks as they stand.
#pragma once

#include <QDialog>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TOKBottomDlg3 : public QDialog {
  Q_OBJECT

 public:
  explicit TOKBottomDlg3(QWidget* parent = nullptr);

  void FormActivate();
  void OKBtnClick();
  void PavlBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void create_controls();
  void connect_signals();
  void program_window_closed();
  QLineEdit* edit(int n) const { return edits_[static_cast<std::size_t>(n)]; }

  QFrame* Panel1 = nullptr;
  // Edit1 .. Edit16 at their numbers (index 0 unused).
  std::vector<QLineEdit*> edits_;
  // The labels and headers of the classes and modules rows.
  std::vector<QWidget*> class_rows_;
  QPushButton* OKBtn = nullptr;
  QPushButton* PavlBtn = nullptr;
  QLabel* Label16 = nullptr;  // progress of the totals
};
