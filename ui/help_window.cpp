// The help window on a QTextBrowser. The help file's name has its own
// extension, so the page is loaded as HTML explicitly.
#include "ui/help_window.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "config/settings_block.h"
#include "config/startup.h"
#include "ui/text_convert.h"

namespace {

// The one help window shared by show_help, help_window and close_help; null until the first
// show_help that loads the page, and again after close_help.
THelpWindow* g_help_window = nullptr;

}  // namespace

THelpWindow::THelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Mirto-lumo! Help"));
  resize(760, 600);
  create_controls();
}

void THelpWindow::create_controls() {
  TextBrowser1 = new QTextBrowser;
  TextBrowser1->setObjectName(QStringLiteral("TextBrowser1"));
  TextBrowser1->setOpenExternalLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(TextBrowser1);
}

int THelpWindow::open_page(const QString& path) {
  const QFileInfo file(path);
  if (!file.isFile() || !file.isReadable()) return -1;
  TextBrowser1->setSource(QUrl::fromLocalFile(file.absoluteFilePath()), QTextDocument::HtmlResource);
  return 0;
}

int show_help() {
  char path[kPathSize];
  help_file_path(path, sizeof path);
  // An empty path means there is no help file to show, and no window is made.
  if (path[0] == '\0') return -1;
  if (g_help_window == nullptr) {
    auto* window = new THelpWindow;
    // A new window that cannot load the page is deleted before it is stored, so g_help_window
    // stays null rather than holding an empty window.
    if (window->open_page(from_cp932(path)) != 0) {
      delete window;
      return -1;
    }
    g_help_window = window;
  } else if (g_help_window->open_page(from_cp932(path)) != 0) {
    return -1;
  }
  // Showing, raising and activating together bring back a window that was closed by the user or
  // hidden behind others.
  g_help_window->show();
  g_help_window->raise();
  g_help_window->activateWindow();
  return 0;
}

THelpWindow* help_window() { return g_help_window; }

void close_help() {
  // Deleting a null pointer does nothing, so calling close_help before any show_help has no
  // effect.
  delete g_help_window;
  g_help_window = nullptr;
}
