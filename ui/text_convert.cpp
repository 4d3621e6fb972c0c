/*
 * Converts text between the program's CP932 byte strings and Qt's Unicode strings by way of UTF-8,
 * in both directions.
 */
#include "ui/text_convert.h"

#include "platform/codepage.h"

QString from_cp932(const char* text) {
  // A null pointer gives an empty string rather than being passed to the converter.
  if (text == nullptr) return QString();
  return QString::fromStdString(platform::cp932_to_utf8(text));
}

// The text is passed through c_str, so it ends at its first NUL byte.
QString from_cp932(const std::string& text) { return from_cp932(text.c_str()); }

std::string to_cp932(const QString& text) { return platform::utf8_to_cp932(text.toStdString()); }
