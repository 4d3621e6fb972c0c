// The program's windows, created once at start-up in a fixed order after the
// main window and kept until exit. Each window class has a factory; a class
// without one is not created. The two small dialogs of the main window have
// their factories here already; the others are set by the program's entry.
#pragma once

#include <QString>
#include <array>
#include <functional>

class QWidget;
class TSDIAppForm;

// The creation order after TSDIAppForm.
inline constexpr std::array<const char*, 11> kProgramWindowOrder = {
    "TAboutBox",     "TExecuteDlg",   "TExecuteDlg2",  "TPagesDlg",     "TOKBottomDlg1", "TOKBottomDlg3",
    "TOKBottomDlg",  "TOKBottomDlg2", "TOKBottomDlg4", "TOKBottomDlg5", "TOKBottomDlg6"};

// Makes the window of one class with the main window as its owner.
using WindowFactory = std::function<QWidget*(TSDIAppForm& main)>;

// Sets or replaces the factory of a class of kProgramWindowOrder.
void set_window_factory(const QString& class_name, WindowFactory factory);

// Creates, in kProgramWindowOrder, the window of every class that has a
// factory and no window yet. The windows are children of main (so they go
// with it) and count as program forms for the main window's activation.
void create_program_windows(TSDIAppForm& main);

// The created window of a class, or nullptr.
QWidget* program_window(const QString& class_name);

// Forgets every created window (they are deleted with the main window).
void forget_program_windows();
