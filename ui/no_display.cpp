/*
 * Handles the headless case through the environment and Qt's message handler. The offscreen
 * platform is chosen by setting QT_QPA_PLATFORM only when no display or platform variable has a
 * value. A handler placed in front of Qt's swallows the one XDG_RUNTIME_DIR warning.
 */
#include "ui/no_display.h"

#include <QGuiApplication>
#include <QtGlobal>
#include <cstdlib>

namespace {

// Qt's earlier handler, which gets every other message; null until quiet_runtime_folder_notice
// runs.
QtMessageHandler g_qt_handler = nullptr;

void drop_runtime_folder_notice(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith("QStandardPaths: XDG_RUNTIME_DIR not set")) return;
  if (g_qt_handler != nullptr) g_qt_handler(type, context, message);
}

// A variable that is present but empty counts as unset.
bool set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool choose_platform_without_display() {
  if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM")) return false;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return true;
}

bool running_without_display() { return QGuiApplication::platformName() == "offscreen"; }

void quiet_runtime_folder_notice() { g_qt_handler = qInstallMessageHandler(drop_runtime_folder_notice); }
