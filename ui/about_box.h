// The about box "Mirto-lumo! Version information": the program's logo, its
// version, its makers and the years of making, and "OK".
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The version line of the about box.
inline constexpr const char* kVersionText = "Version 1.68E";

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  // Moves the box back onto the monitors when it lies off them (run at
  // every showing).
  void FormActivate();

  QFrame* Panel1 = nullptr;
  QLabel* ProgramIcon = nullptr;
  QLabel* Version = nullptr;
  QLabel* Copyright = nullptr;  // the makers' line
  QLabel* Comments = nullptr;   // the years of making
  QPushButton* OKButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void create_controls();
  void connect_signals();
};
