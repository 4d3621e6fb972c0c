/*
 * Keeps one registry of window factories and created windows, keyed by class name and built on
 * first use. create_program_windows makes windows in kProgramWindowOrder and records them, and
 * program_window looks them up later.
 */
#include "ui/program_windows.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include "ui/autoexec_editor_dialog.h"
#include "ui/main_window.h"
#include "ui/unregistered_files_dialog.h"

namespace {

struct Registry {
  QHash<QString, WindowFactory> factories;
  QHash<QString, QPointer<QWidget>> windows;

  Registry() {
    factories.insert("TOKBottomDlg2", [](TSDIAppForm& main) -> QWidget* { return new TOKBottomDlg2(&main); });
    factories.insert("TOKBottomDlg6", [](TSDIAppForm& main) -> QWidget* { return new TOKBottomDlg6(&main); });
  }
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

void set_window_factory(const QString& class_name, WindowFactory factory) {
  registry().factories.insert(class_name, std::move(factory));
}

void create_program_windows(TSDIAppForm& main) {
  Registry& r = registry();
  for (const char* name : kProgramWindowOrder) {
    const auto factory = r.factories.constFind(name);
    // Skips a class that has no factory, whose factory is empty, or whose window still lives.
    // QPointer becomes null once its window is deleted, so a deleted window is made again on the
    // next call.
    if (factory == r.factories.constEnd() || !*factory || !r.windows.value(name).isNull()) continue;
    QWidget* window = (*factory)(main);
    if (window == nullptr) continue;
    window->setProperty("mirtoForm", true);
    r.windows.insert(name, window);
  }
}

QWidget* program_window(const QString& class_name) { return registry().windows.value(class_name).data(); }

void forget_program_windows() { registry().windows.clear(); }
