// The "File registration" dialog: the paths that file registration left out
// (no definition serves them, their definition excludes them, or their name
// cannot be held), shown after a folder, drop or paste when [FILECHK] is 1.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TOKBottomDlg2 : public QDialog {
  Q_OBJECT

 public:
  explicit TOKBottomDlg2(QWidget* parent = nullptr);

  // Replaces the memo's lines (CP932 paths).
  void set_lines(const std::vector<std::string>& lines);

  QLabel* Label1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* OKBtn = nullptr;
  QFrame* Bevel1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void create_controls();
  void FormActivate();
};
