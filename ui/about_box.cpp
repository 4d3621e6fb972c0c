// The about box: a fixed 320 x 121 client area with a lowered panel holding
// the logo stretched to 208 x 48 and three right-aligned lines under it, and
// "OK" beside the panel.
#include "ui/about_box.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "ui/pictures.h"
#include "ui/screen_fit.h"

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

  auto right_label = [this](const char* name, const char* text, int top) {
    auto* label = new QLabel(QString::fromLatin1(text), Panel1);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(10, top, 208, 15);
    return label;
  };
  Version = right_label("Version", kVersionText, 57);
  Copyright = right_label("Copyright", "Mirto-lumo! developers", 72);
  Comments = right_label("Comments", "Made in 2026", 87);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  OKButton->setGeometry(244, 88, 68, 25);
}

void TAboutBox::connect_signals() { connect(OKButton, &QPushButton::clicked, this, &QDialog::accept); }

void TAboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormActivate();
}

void TAboutBox::FormActivate() { fit_to_screens(this); }
