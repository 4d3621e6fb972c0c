/*
 * Checks that pointing the static-analysis dialog seam at ProgramStaticAnalysisDialogs shows real
 * modal dialogs parented to the given owner. A timer started before each blocking call rejects or
 * accepts it, giving false or true. The previous seam is restored at the end.
 */
#include "ui/program_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "ui/pavl_output_dialog.h"
#include "ui/static_analysis_file_dialog.h"

namespace {

// Answers the next modal dialog with accept (true) or reject (false).
void answer_next_modal(bool accept) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, accept] {
    // Polls every 10 ms until a dialog is modal, answers it once, then stops and deletes itself.
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      accept ? d->accept() : d->reject();
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

TEST(ProgramDialogs, TheSeamReachesTheRealDialogs) {
  QWidget owner;
  ProgramStaticAnalysisDialogs dialogs(&owner);
  StaticAnalysisDialogs* previous = set_static_analysis_dialogs(&dialogs);
  answer_next_modal(false);
  EXPECT_FALSE(static_analysis_dialogs()->result_files(&owner));
  answer_next_modal(true);
  EXPECT_TRUE(static_analysis_dialogs()->output_folder(&owner));
  EXPECT_EQ(dialogs.file_dialog()->parentWidget(), &owner);
  set_static_analysis_dialogs(previous);
}

}  // namespace
