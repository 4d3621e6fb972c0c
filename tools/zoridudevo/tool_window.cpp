// The static-analysis tool's window.
#include "tools/zoridudevo/tool_window.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QTextBlock>
#include <QVBoxLayout>

#include "platform/codepage.h"
#include "platform/term_signal.h"

namespace {

// Every string in the view is CP932, so each one goes through UTF-8 into a QString before any
// widget shows it.
QString text(const std::string& cp932) { return QString::fromStdString(platform::cp932_to_utf8(cp932)); }

}  // namespace

TPavlenForm::TPavlenForm(tool_view view, bool show_all, QWidget* parent)
    : QWidget(parent), view_(std::move(view)), show_all_(show_all) {
  set_up();
  watch_termination();
}

void TPavlenForm::set_up() {
  setObjectName("TPavlenForm");
  setWindowTitle(kToolWindowTitle);
  resize(900, 640);
  auto* layout = new QVBoxLayout(this);

  MessageLabel = new QLabel(this);
  MessageLabel->setObjectName("MessageLabel");
  MessageLabel->setWordWrap(true);
  // A record without findings says so instead of showing two empty panes.
  const bool analysed = view_.message.empty();
  // Only an analysed record can have no findings. When message is not empty, no_findings stays
  // false even though findings is empty, so the label shows the message instead of
  // kNoFindingsText.
  const bool no_findings = analysed && view_.result.findings.empty();
  MessageLabel->setText(no_findings ? QString::fromLatin1(kNoFindingsText) : text(view_.message));
  // There are three cases. An analysed record with findings hides the label. An analysed record
  // without findings shows kNoFindingsText. A failed read shows only the message.
  MessageLabel->setVisible(!analysed || no_findings);
  layout->addWidget(MessageLabel);

  RecordList = new QTreeWidget(this);
  RecordList->setObjectName("RecordList");
  RecordList->setHeaderLabels({"Item", "Value"});
  RecordList->setRootIsDecorated(false);
  // Each fact is one title/value row. The list hides when there are no facts, which is the case
  // for a view that carries only a message.
  for (const auto& [title, value] : view_.facts) RecordList->addTopLevelItem(new QTreeWidgetItem({text(title), text(value)}));
  RecordList->resizeColumnToContents(0);
  RecordList->setVisible(!view_.facts.empty());
  layout->addWidget(RecordList, 1);

  FindingsList = new QTreeWidget(this);
  FindingsList->setObjectName("FindingsList");
  FindingsList->setHeaderLabels({"Line", "Code", "Description"});
  FindingsList->setRootIsDecorated(false);
  for (const finding& f : view_.result.findings)
    FindingsList->addTopLevelItem(new QTreeWidgetItem({QString::number(f.line), text(f.code), text(f.description)}));
  FindingsList->setVisible(analysed && !no_findings);
  layout->addWidget(FindingsList, 1);

  SourceText = new QPlainTextEdit(this);
  SourceText->setObjectName("SourceText");
  SourceText->setReadOnly(true);
  SourceText->setLineWrapMode(QPlainTextEdit::NoWrap);
  SourceText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The source pane hides for a failed read. For a record without findings it shows only in
  // whole-record mode, where it still holds every line.
  SourceText->setVisible(analysed && (!no_findings || show_all_));
  layout->addWidget(SourceText, 2);

  connect(FindingsList, &QTreeWidget::itemSelectionChanged, this, &TPavlenForm::FindingsListSelectionChanged);
  if (show_all_) SourceText->setPlainText(text(source_excerpt(view_.result, 0, -1)));
  // This runs after the connect, so selecting the first finding fills or scrolls the source pane
  // at once.
  if (FindingsList->topLevelItemCount() > 0) FindingsList->setCurrentItem(FindingsList->topLevelItem(0));
}

void TPavlenForm::FindingsListSelectionChanged() {
  // With no current item, indexOf returns -1. The bounds test also keeps the finding index inside
  // findings.
  const int index = FindingsList->indexOfTopLevelItem(FindingsList->currentItem());
  if (index < 0 || index >= static_cast<int>(view_.result.findings.size())) return;
  const int line = view_.result.findings[static_cast<std::size_t>(index)].line;
  if (!show_all_) {
    SourceText->setPlainText(text(source_excerpt(view_.result, line, 3)));
    return;
  }
  QTextCursor cursor(SourceText->document()->findBlockByNumber(line - view_.result.first_line));
  SourceText->setTextCursor(cursor);
  SourceText->centerCursor();
}

void TPavlenForm::watch_termination() {
  const int fd = platform::termination_descriptor();
  // A negative descriptor means there is nothing to watch, so the window runs without the
  // close-on-signal path.
  if (fd < 0) return;
  term_notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(term_notifier_, &QSocketNotifier::activated, this, [this, fd] {
    // The descriptor is drained first so the notifier does not fire again. Only then are the
    // window closed and the event loop ended.
    platform::drain_termination(fd);
    close();
    QApplication::quit();
  });
}
