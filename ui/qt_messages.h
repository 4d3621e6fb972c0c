// Message boxes of the program: a warning titled "Mirto-lumo!" and a Yes/No
// question, installed as the engines' user-message implementation.
//
// Where nobody can answer a box (the program runs without a display, on the
// offscreen platform), each box is written to standard error with its title
// and text instead and takes its default answer at once (OK; Yes for a
// question, the button a box would have pressed by Enter), so that an
// unattended run always ends.
#pragma once

#include "platform/user_message.h"

class QString;
class QWidget;

class QtMessages : public platform::UserMessages {
 public:
  enum Mode { kShowBoxes, kAnswerAtOnce };
  explicit QtMessages(QWidget* parent = nullptr, Mode mode = kShowBoxes) : parent_(parent), mode_(mode) {}
  void warning(const char* text) override;
  bool ask_yes_no(const char* text) override;
  // An error that ends the program (the critical icon).
  void error(const char* text);

 private:
  QWidget* parent_;
  Mode mode_;
};

// The title of every message box.
inline constexpr const char* kMessageTitle = "Mirto-lumo!";

// Writes "Mirto-lumo!: " and a CP932 text as a line to standard error.
void write_to_stderr(const char* text);
// The same for a text already in Unicode (a name CP932 cannot hold).
void write_line_to_stderr(const QString& text);
// Writes a CP932 line to standard output as it stands, for a script to read.
void write_to_stdout(const char* text);
