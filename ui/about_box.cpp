// The about box: a fixed 320 x 121 client area (taller when the font's lines
// need more than 15 pixels) with a lowered panel holding the logo stretched
// to 208 x 48 and three right-aligned lines under it, and "OK" beside the
// panel.
#include "ui/about_box.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "ui/pictures.h"
#include "ui/screen_fit.h"

namespace {
constexpr int kLineHeight = 15;
constexpr int kFirstLineTop = 57;
}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("Mirto-lumo! Version information"));
  setFixedSize(320, 121);
  create_controls();
  connect_signals();
}

void TAboutBox::create_controls() {
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setGeometry(8, 8, 228, 105);

  ProgramIcon = new QLabel(Panel1);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setGeometry(10, 6, 208, 48);
  ProgramIcon->setScaledContents(true);
  ProgramIcon->setPixmap(logo_picture());

  auto right_label = [this](const char* name, const char* text, int top, int height) {
    auto* label = new QLabel(QString::fromLatin1(text), Panel1);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(10, top, 208, height);
    return label;
  };
  // Each line is 15 high, or as high as the font needs when that is more;
  // the panel, and the box with it, grow by what the lines grew, so the last
  // line keeps its distance from the panel's edge. "OK" stays level with the
  // panel's bottom.
  const int line = std::max(kLineHeight, fontMetrics().height());
  Version = right_label("Version", kVersionText, kFirstLineTop, line);
  Copyright = right_label("Copyright", "Mirto-lumo! developers", kFirstLineTop + line, line);
  Comments = right_label("Comments", "Made in 2026", kFirstLineTop + 2 * line, line);
  const int grown = 3 * (line - kLineHeight);
  Panel1->resize(Panel1->width(), Panel1->height() + grown);
  setFixedSize(width(), height() + grown);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  OKButton->setGeometry(244, 88 + grown, 68, 25);
}

void TAboutBox::connect_signals() { connect(OKButton, &QPushButton::clicked, this, &QDialog::accept); }

void TAboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormActivate();
}

void TAboutBox::FormActivate() { fit_to_screens(this); }
