/*
 * Fills in the start-up windows' factories and the main window's seams before the main window is
 * created. The TOKBottomDlg factory makes the shared ProgramStaticAnalysisDialogs and installs it
 * as the static-analysis dialogs. kProgramWindowOrder lists TOKBottomDlg before TOKBottomDlg4 and
 * TOKBottomDlg5, so their factories then hand out dialogs that already exist.
 */
#include "ui/program_wiring.h"

#include <memory>

#include "engine/compare/head_text_names.h"
#include "results/record_fields.h"
#include "ui/about_box.h"
#include "ui/compare_result_window.h"
#include "ui/count_result_window.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/pavl_output_dialog.h"
#include "ui/pavl_progress_dialog.h"
#include "ui/program_dialogs.h"
#include "ui/program_windows.h"
#include "ui/settings_dialog.h"
#include "ui/splash_form.h"
#include "ui/static_analysis_file_dialog.h"

namespace {

// Owned here for the program's lifetime; its dialogs are children of the
// main window.
std::unique_ptr<ProgramStaticAnalysisDialogs> g_program_dialogs;

// Runs a created window modally only when it exists and is of the expected class; otherwise
// nothing happens.
template <typename Dialog>
void exec_window(const char* class_name) {
  if (auto* d = qobject_cast<Dialog*>(program_window(class_name))) d->exec();
}

}  // namespace

void wire_program(TSDIAppForm& main) {
  // Installs the comparison's head-text names before any report can read them.
  set_head_text_names(&compare_head_text_names());

  set_window_factory("TAboutBox", [](TSDIAppForm& m) { return new TAboutBox(&m); });
  set_window_factory("TExecuteDlg", [](TSDIAppForm& m) { return new TExecuteDlg(&m); });
  set_window_factory("TExecuteDlg2", [](TSDIAppForm& m) { return new TExecuteDlg2(&m); });
  set_window_factory("TPagesDlg", [](TSDIAppForm& m) { return new TPagesDlg(&m); });
  // The property windows TOKBottomDlg1 and TOKBottomDlg3 belong to their
  // result windows, which make them on first use.
  set_window_factory("TOKBottomDlg", [](TSDIAppForm& m) -> QWidget* {
    g_program_dialogs = std::make_unique<ProgramStaticAnalysisDialogs>(&m);
    set_static_analysis_dialogs(g_program_dialogs.get());
    return g_program_dialogs->file_dialog();
  });
  // Returns nullptr, so no window is recorded, when the TOKBottomDlg factory has not run first.
  set_window_factory("TOKBottomDlg4", [](TSDIAppForm&) -> QWidget* {
    return g_program_dialogs ? g_program_dialogs->progress_dialog() : nullptr;
  });
  set_window_factory("TOKBottomDlg5", [](TSDIAppForm&) -> QWidget* {
    return g_program_dialogs ? g_program_dialogs->folder_dialog() : nullptr;
  });

  MainWindowSeams& seams = main.seams();
  seams.show_settings = [](QWidget*) { exec_window<TPagesDlg>("TPagesDlg"); };
  seams.show_about = [](QWidget*) { exec_window<TAboutBox>("TAboutBox"); };
  seams.show_help = [](const char*) { show_help(); };
  seams.close_help = [] { close_help(); };
  // The splash is shown at once and returned to the caller, which later passes it to
  // splash_clicked.
  seams.open_splash = [](QWidget* owner) -> QWidget* {
    auto* splash = new TSplashForm(owner);
    splash->show();
    return splash;
  };
  seams.splash_clicked = [](QWidget* splash) {
    auto* s = qobject_cast<TSplashForm*>(splash);
    return s != nullptr && s->clicked() != 0;
  };
  seams.clear_result_shift_flags = [] {
    g_pavl_shift = 0;
    g_pavl_shift2 = 0;
  };
}
