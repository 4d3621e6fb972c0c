/*
 * Routes the folder, open and save requests through one shared table of replaceable functions.
 * Each pick_ function checks its member at call time and uses Qt's non-native file dialog when the
 * member is empty, so a test can install or clear an answer at any point. Cancelling gives an
 * empty string or list.
 */
#include "ui/window_pickers.h"

#include <QFileDialog>

namespace {

QString default_folder(QWidget* owner, const QString& title, const QString& start_folder) {
  return QFileDialog::getExistingDirectory(owner, title, start_folder,
                                           QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}

QStringList default_open(QWidget* owner, const FileRequest& request) {
  // The filter goes to the dialog as given, so it must use Qt's ";;" separated form.
  QFileDialog dialog(owner, QString(), request.start_folder, request.filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(request.default_suffix);
  // Anything but acceptance returns an empty list; in multiple mode the list may hold several
  // files.
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

QString default_save(QWidget* owner, const FileRequest& request) {
  QFileDialog dialog(owner, QString(), request.start_folder, request.filter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(request.default_suffix);
  // An accepted dialog with no selection also returns an empty string, so first() is only reached
  // on a non-empty list.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace

FilePickers& file_pickers() {
  // A function-local static is built on first use with every member empty, so all three defaults
  // apply until something is installed.
  static FilePickers pickers;
  return pickers;
}

QString pick_folder(QWidget* owner, const QString& title, const QString& start_folder) {
  auto& f = file_pickers().folder;
  return f ? f(owner, title, start_folder) : default_folder(owner, title, start_folder);
}

QStringList pick_open_files(QWidget* owner, const FileRequest& request) {
  auto& f = file_pickers().open;
  return f ? f(owner, request) : default_open(owner, request);
}

QString pick_save_file(QWidget* owner, const FileRequest& request) {
  auto& f = file_pickers().save;
  return f ? f(owner, request) : default_save(owner, request);
}
