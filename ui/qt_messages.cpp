#include "ui/qt_messages.h"

#include <QMessageBox>

#include "ui/text_convert.h"

void QtMessages::warning(const char* text) {
  QMessageBox::warning(parent_, kMessageTitle, from_cp932(text));
}

bool QtMessages::ask_yes_no(const char* text) {
  return QMessageBox::question(parent_, kMessageTitle, from_cp932(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
