// Message boxes of the program: a warning titled "Mirto-lumo!" and a Yes/No
// question, installed as the engines' user-message implementation.
#pragma once

#include "platform/user_message.h"

class QWidget;

class QtMessages : public platform::UserMessages {
 public:
  explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
  void warning(const char* text) override;
  bool ask_yes_no(const char* text) override;

 private:
  QWidget* parent_;
};

// The title of every message box.
inline constexpr const char* kMessageTitle = "Mirto-lumo!";
