// The folder picker and the open and save file dialogs of the main window
// windows, installed as replaceable functions: the defaults are Qt's own
// dialogs, tests put answering functions in their place.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct FileRequest {
  QString filter;          // Qt form: "Data file(*.edt);;All files(*.*)"; the first is selected
  QString default_suffix;  // added to a name typed without one
  QString start_folder;
  bool multiple = false;   // open: more than one file may be chosen
};

struct FilePickers {
  // A folder, or an empty text when cancelled.
  std::function<QString(QWidget* owner, const QString& title, const QString& start_folder)> folder;
  // Existing files, or none when cancelled.
  std::function<QStringList(QWidget* owner, const FileRequest& request)> open;
  // A file name (overwriting is asked about first), or an empty text.
  std::function<QString(QWidget* owner, const FileRequest& request)> save;
};

// The installed pickers; a member left empty falls back to the default.
FilePickers& file_pickers();

QString pick_folder(QWidget* owner, const QString& title, const QString& start_folder);
QStringList pick_open_files(QWidget* owner, const FileRequest& request);
QString pick_save_file(QWidget* owner, const FileRequest& request);
