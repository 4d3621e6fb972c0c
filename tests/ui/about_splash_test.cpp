/*
 * Checks the sizes of the two built-in pictures, the about box's texts, layout and OK button, and
 * run_splash. The about box test drives the box's modal loop through a ModalDriver callback that
 * inspects the shown box and then presses OK. Each splash test hands run_splash a piece of work
 * and a time in seconds. It then reads back two things: the splash found among the visible
 * top-level widgets, and the value run_splash returns, which is 0 when the time ran out and 1 when
 * a click ended the wait.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "modal_driver.h"
#include "ui/mouse_click.h"
#include "ui/about_box.h"
#include "ui/pictures.h"
#include "ui/splash_form.h"

namespace {

// Returns the first shown TSplashForm among the top-level widgets, or null. A hidden splash counts
// as closed, so null after run_splash returns means the splash went away.
TSplashForm* visible_splash() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* splash = qobject_cast<TSplashForm*>(w); splash != nullptr && splash->isVisible()) return splash;
  return nullptr;
}

// A point near the top-left corner, which is inside any widget at least 10 by 10 pixels, such as
// the 320 by 240 picture.
void click(QWidget* target) { test::click_at(target, QPointF(10, 10)); }

TEST(Pictures, BothPicturesDecodeAtTheirSizes) {
  EXPECT_EQ(logo_picture().size(), QSize(208, 48));
  EXPECT_EQ(splash_picture().size(), QSize(320, 240));
}

TEST(AboutBox, ShowsTheProgramsIdentityAndClosesWithOk) {
  TAboutBox box;
  EXPECT_EQ(box.windowTitle(), "Mirto-lumo! Version information");
  EXPECT_EQ(box.Version->text(), "Version 1.68E");
  EXPECT_TRUE(box.Version->alignment() & Qt::AlignRight);
  EXPECT_FALSE(box.Copyright->text().isEmpty());
  EXPECT_FALSE(box.Comments->text().isEmpty());
  EXPECT_EQ(box.ProgramIcon->size(), QSize(208, 48));
  EXPECT_TRUE(box.ProgramIcon->hasScaledContents());
  EXPECT_FALSE(box.ProgramIcon->pixmap().isNull());
  EXPECT_EQ(box.OKButton->text(), "OK");
  EXPECT_TRUE(box.OKButton->isDefault());
  // The sizes are checked inside the callback, while exec() is showing the box and its layout has
  // been applied.
  test::ModalDriver driver([&](QWidget*) {
    EXPECT_EQ(box.width(), 320);
    EXPECT_GE(box.height(), 121);
    // Every line is as high as its font, and the last one stays clear of the
    // panel's bottom edge, whatever the font's size.
    for (QLabel* line : {box.Version, box.Copyright, box.Comments})
      EXPECT_GE(line->height(), line->fontMetrics().height()) << line->objectName().toStdString();
    // bottom() is y + height - 1, so the + 1 gives the label's lower edge, and a further 3 pixels
    // of margin must still lie within the panel.
    EXPECT_LE(box.Comments->geometry().bottom() + 1 + 3, box.Panel1->height());
    EXPECT_EQ(box.OKButton->geometry().bottom(), box.Panel1->geometry().bottom());
    box.OKButton->click();
  });
  EXPECT_EQ(box.exec(), QDialog::Accepted);
}

TEST(Splash, ShowsThePictureBorderlessWhileTheWorkRuns) {
  bool seen = false;
  // The work runs while the splash is shown, so it can find the splash and check it; 0.05 seconds
  // keeps the wait short.
  const int clicked = run_splash(nullptr, [&] {
    TSplashForm* splash = visible_splash();
    ASSERT_NE(splash, nullptr);
    seen = true;
    EXPECT_EQ(splash->size(), QSize(320, 240));
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash->Image1->geometry(), QRect(0, 0, 320, 240));
    EXPECT_FALSE(splash->Image1->pixmap().isNull());
  }, 0.05);
  EXPECT_TRUE(seen);
  // No click reached the picture, so the time ran out and the result is 0.
  EXPECT_EQ(clicked, 0);
  EXPECT_EQ(visible_splash(), nullptr);
}

TEST(Splash, ClosesAfterItsTimeCountedFromBeforeTheWork) {
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(run_splash(nullptr, [] {}, 0.3), 0);
  // A time of 0.3 seconds is checked against 250 ms, which leaves room for the early firing noted
  // beside it.
  EXPECT_GE(timer.elapsed(), 250);  // timers may fire a little early
  EXPECT_EQ(visible_splash(), nullptr);

  // Work that outlasts the time ends the wait at once.
  timer.restart();
  // A 150 ms busy loop against a 0.1 second time: the time is already over when the work ends, so
  // the elapsed time must stay well under the 5 second bound.
  run_splash(nullptr, [] {
    QElapsedTimer busy;
    busy.start();
    while (busy.elapsed() < 150) {
    }
  }, 0.1);
  EXPECT_LT(timer.elapsed(), 5000);
}

TEST(Splash, AClickOnThePictureEndsTheWait) {
  QTimer clicker;
  // Every 20 ms this clicks the picture of whatever splash is visible, so the 30 second time never
  // has to run out and the result is 1.
  QObject::connect(&clicker, &QTimer::timeout, [] {
    if (TSplashForm* splash = visible_splash()) click(splash->Image1);
  });
  clicker.start(20);
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(run_splash(nullptr, [] {}, 30.0), 1);
  EXPECT_LT(timer.elapsed(), 10000);
  EXPECT_EQ(visible_splash(), nullptr);
}

}  // namespace
