// The file and folder choosers behind the browse buttons of the dialogs,
// passed in as replaceable functions so that tests can answer them. A
// request carries the dialog's own default extension and filter list in the
// form "text|pattern|text|pattern"; the real chooser maps them to this
// platform.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct OpenFileRequest {
  QString default_ext;  // extension added to a typed name without one
  QString filter;       // "text|pattern" pairs joined by '|'; the first is selected
  QString folder;       // starting folder; empty leaves it to the chooser
};

// Returns the chosen file's path, or an empty text when the user cancelled.
using OpenFilePicker = std::function<QString(QWidget* parent, const OpenFileRequest& request)>;
// Returns the chosen folder's path, or an empty text when the user cancelled.
using FolderPicker = std::function<QString(QWidget* parent, const QString& start_folder)>;

// Qt's own open dialog (never the desktop's), showing the filter texts.
OpenFilePicker default_open_file_picker();
// Qt's own folder dialog, folders only.
FolderPicker default_folder_picker();

// The filter list as Qt name filters "text (pattern)". Windows patterns keep
// their meaning here: "*.*" (every file) becomes "*", and "*.EXE" (programs,
// which have no suffix on this platform) becomes "*".
QStringList qt_name_filters(const QString& filter);
// The default extension on this platform: "exe" becomes empty, since
// programs have no suffix here; any other is kept.
QString platform_default_suffix(const QString& default_ext);

// The folder part of a path typed in an edit (by the program's path rule),
// where a chooser for that edit starts; empty for an empty text.
QString start_folder_of(const QString& path_text);
