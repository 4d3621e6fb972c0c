// The help window: the program's help file vidazudor.oza (an HTML page in
// the program folder) shown in a browser window of its own. F1 and the Help
// menu call show_help; the one window is made on first use and raised again
// afterwards.
#pragma once

#include <QWidget>

class QTextBrowser;

class THelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit THelpWindow(QWidget* parent = nullptr);

  // Loads the page at path. Returns 0, or -1 when it cannot be read (the
  // window then keeps what it showed).
  int open_page(const QString& path);

  QTextBrowser* TextBrowser1 = nullptr;

 private:
  void create_controls();
};

// Shows the help file of the program folder in the help window, without an
// owner window. Returns 0, or -1 when the file cannot be read (nothing is
// shown then).
int show_help();
// The help window, or null before the first show_help.
THelpWindow* help_window();
// Closes the help window and releases it (the program's exit).
void close_help();
