// The visible run's window "Pavlen-lumo!": the record's facts, its findings
// (line, code, description) and the source around the selected finding (the
// whole record with "/r"), or the message that says why nothing could be
// analysed. SIGTERM, which the program sends to close the tool before its
// next launch, closes the window and ends the event loop.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QSocketNotifier>
#include <QTreeWidget>
#include <QWidget>

#include "tools/zoridudevo/tool_view.h"

constexpr const char* kToolWindowTitle = "Pavlen-lumo!";
// What the window says for an analysed record without findings.
constexpr const char* kNoFindingsText = "No findings in this record.";

class TPavlenForm : public QWidget {
  Q_OBJECT

 public:
  // show_all: the source pane shows every line of the record ("/r").
  TPavlenForm(tool_view view, bool show_all, QWidget* parent = nullptr);

  QLabel* MessageLabel;
  QTreeWidget* RecordList;
  QTreeWidget* FindingsList;
  QPlainTextEdit* SourceText;

 private:
  void set_up();
  void FindingsListSelectionChanged();
  void watch_termination();

  tool_view view_;
  bool show_all_;
  QSocketNotifier* term_notifier_ = nullptr;
};
