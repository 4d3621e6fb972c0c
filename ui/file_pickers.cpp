// Qt's file and folder dialogs behind the browse buttons.
#include "ui/file_pickers.h"

#include <QFileDialog>
#include <string>

#include "config/text_utils.h"
#include "ui/text_convert.h"

// Filter parts come in text/pattern pairs, so the loop steps two at a time and stops when no
// pattern follows; a trailing text without a pattern is dropped. Example: "Data|*.edt|All|*.*"
// gives "Data (*.edt)" and "All (*)".
QStringList qt_name_filters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString pattern = parts[i + 1];
    if (pattern == QLatin1String("*.*") || pattern.compare(QLatin1String("*.exe"), Qt::CaseInsensitive) == 0)
      pattern = QStringLiteral("*");
    out << parts[i] + QLatin1String(" (") + pattern + QLatin1Char(')');
  }
  return out;
}

QString platform_default_suffix(const QString& default_ext) {
  return default_ext.compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0 ? QString() : default_ext;
}

OpenFilePicker default_open_file_picker() {
  return [](QWidget* parent, const OpenFileRequest& request) -> QString {
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile mode also accepts a name that does not exist yet, so a typed new name comes back as
    // it was typed, with the default suffix added.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(platform_default_suffix(request.default_ext));
    const QStringList filters = qt_name_filters(request.filter);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
    if (!request.folder.isEmpty()) dialog.setDirectory(request.folder);
    // A cancel, or an acceptance with nothing selected, gives the empty text that callers read as
    // cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
  };
}

FolderPicker default_folder_picker() {
  return [](QWidget* parent, const QString& start_folder) -> QString {
    return QFileDialog::getExistingDirectory(parent, QString(), start_folder,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  };
}

QString start_folder_of(const QString& path_text) {
  if (path_text.isEmpty()) return QString();
  // The path goes through CP932 because path_folder_part works on the program's byte paths. The
  // buffer holds the whole path plus its terminator, which is room for any part of it.
  const std::string path = to_cp932(path_text);
  std::string folder(path.size() + 1, '\0');
  path_folder_part(path.c_str(), folder.data());
  // Reading through c_str stops at the first zero byte, so the unused rest of the buffer is not
  // part of the result.
  return from_cp932(folder.c_str());
}
