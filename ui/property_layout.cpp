#include "ui/property_layout.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace {
constexpr int kMargin = 8;
constexpr int kEditHeight = 22;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 25;
// Below the buttons, as the designed outer height leaves it once the title
// bar and frame, which the window system adds here, are taken off.
constexpr int kBottomMargin = 10;
}  // namespace

QFrame* property_panel(QWidget* window, int window_width) {
  auto* panel = new QFrame(window);
  panel->setObjectName("Panel1");
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setGeometry(kMargin, kMargin, window_width - 2 * kMargin, 100);
  return panel;
}

QLabel* property_label(QWidget* panel, const char* text, int left, int top, int width) {
  auto* label = new QLabel(QString::fromUtf8(text), panel);
  label->adjustSize();
  label->setGeometry(left, top, width > 0 ? width : label->width(), kEditHeight);
  return label;
}

QLineEdit* property_edit(QWidget* panel, const char* name, int left, int top, int width) {
  auto* edit = new QLineEdit(panel);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  edit->setGeometry(left, top, width, kEditHeight);
  return edit;
}

QPushButton* property_button(QWidget* window, const char* name, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), window);
  button->setObjectName(name);
  button->resize(kButtonWidth, kButtonHeight);
  return button;
}

void size_property_window(QWidget* window, QFrame* panel, const QWidget* lowest, QPushButton* ok, QPushButton* pavl,
                          QLabel* progress) {
  const int width = window->width();
  const int panel_height = lowest->y() + lowest->height() + 13;
  panel->setGeometry(kMargin, kMargin, width - 2 * kMargin, panel_height);
  const int button_top = panel->y() + panel_height + 11;
  ok->move(width - kMargin - ok->width(), button_top);
  pavl->move(ok->x() - 6 - pavl->width(), button_top);
  // The progress label, empty at rest, shares the buttons' row at their left,
  // so that no empty strip is left under the buttons.
  progress->setGeometry(kMargin, button_top, std::max(0, pavl->x() - 6 - kMargin), ok->height());
  progress->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  window->setFixedHeight(button_top + ok->height() + kBottomMargin);
}
