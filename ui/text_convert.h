// Texts at the widget boundary: the program holds CP932 bytes, Qt widgets
// hold Unicode. Every text shown goes through from_cp932, every text typed
// comes back through to_cp932.
#pragma once

#include <QString>
#include <string>

QString from_cp932(const char* text);
QString from_cp932(const std::string& text);
std::string to_cp932(const QString& text);
