// The form pieces that both property windows share: a framed panel of
// read-only figures with labels, the buttons below it, and the sizing rule
// that shrinks a window to the lowest edit in use.
#pragma once

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The framed panel at the top of a window of the given width.
QFrame* property_panel(QWidget* window, int window_width);
// A label whose text is vertically centred on an edit row at top.
QLabel* property_label(QWidget* panel, const char* text, int left, int top, int width = 0);
// A read-only edit named name.
QLineEdit* property_edit(QWidget* panel, const char* name, int left, int top, int width);
QPushButton* property_button(QWidget* window, const char* name, const char* text);

// The panel's height is the bottom of lowest (in the panel) + 13; "OK" stands
// 11 below the panel at the right, "Pavlen-lumo!" left of it at the same
// top, the progress label left of them on the same row; the window ends 10
// below the buttons (the designed outer height, panel + button + 58, less
// the title bar and frame that the window system adds outside).
void size_property_window(QWidget* window, QFrame* panel, const QWidget* lowest, QPushButton* ok, QPushButton* pavl,
                          QLabel* progress);
