/*
 * Sends messages either to modal Qt boxes or, in kAnswerAtOnce mode, to standard error, taking the
 * default answer at once. Texts arrive in CP932 and are turned into Unicode for Qt, then into the
 * local 8-bit encoding for the streams.
 */
#include "ui/qt_messages.h"

#include <QMessageBox>
#include <cstdio>

#include "ui/text_convert.h"

void write_to_stderr(const char* text) { write_line_to_stderr(from_cp932(text)); }

void write_line_to_stderr(const QString& text) {
  const QByteArray line = (QString(kMessageTitle) + ": " + text + "\n").toLocal8Bit();
  std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
  std::fflush(stderr);
}

void write_to_stdout(const char* text) {
  const QByteArray line = (from_cp932(text) + "\n").toLocal8Bit();
  std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
  std::fflush(stdout);
}

void QtMessages::warning(const char* text) {
  if (mode_ == kAnswerAtOnce) {
    write_to_stderr(text);
    return;
  }
  QMessageBox::warning(parent_, kMessageTitle, from_cp932(text));
}

bool QtMessages::ask_yes_no(const char* text) {
  if (mode_ == kAnswerAtOnce) {
    // The default answer is written after the question, so the log shows which way the question
    // went.
    write_to_stderr((std::string(text) + " [Yes]").c_str());
    return true;
  }
  return QMessageBox::question(parent_, kMessageTitle, from_cp932(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtMessages::error(const char* text) {
  if (mode_ == kAnswerAtOnce) {
    write_to_stderr(text);
    return;
  }
  QMessageBox::critical(parent_, kMessageTitle, from_cp932(text));
}
