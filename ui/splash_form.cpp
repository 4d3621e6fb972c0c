// The splash window and its wait. The wait runs a local event loop that a
// click or the end of the time leaves, so a click is seen at once and the
// wait costs no processor time.
#include "ui/splash_form.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include "ui/pictures.h"

// The window is a frameless splash window with a fixed 320 x 240 size.
TSplashForm::TSplashForm(QWidget* owner) : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("SplashForm"));
  setFixedSize(320, 240);
  create_controls();
  QScreen* screen = QGuiApplication::primaryScreen();
  // Puts the window's centre on the primary screen's centre; with no screen, the window keeps its
  // default position.
  if (screen != nullptr) move(screen->geometry().center() - rect().center());
}

void TSplashForm::create_controls() {
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(0, 0, 320, 240);
  Image1->setScaledContents(true);
  Image1->setPixmap(splash_picture());
  // Clicks land on the label, which covers the whole window, so the form filters the label's
  // events.
  Image1->installEventFilter(this);
}

bool TSplashForm::eventFilter(QObject* watched, QEvent* event) {
  // Only a left-button release on the picture counts, and it is consumed.
  if (watched == Image1 && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    Image1Click();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TSplashForm::Image1Click() {
  clicked_ = 1;
  emit Image1Clicked();
}

// The timer starts before work, so work time counts against seconds: with 3.0 seconds and work
// taking 1200 ms, the wait is 1800 ms.
int run_splash(QWidget* owner, const std::function<void()>& work, double seconds) {
  auto* splash = new TSplashForm(owner);
  splash->show();
  QElapsedTimer started;
  started.start();
  // One pass of the event loop lets the splash paint before work takes the thread.
  QCoreApplication::processEvents();
  if (work) work();

  const qint64 remaining = static_cast<qint64>(seconds * 1000.0) - started.elapsed();
  if (remaining <= 0) {
    QCoreApplication::processEvents();
  } else if (splash->clicked() == 0) {
    QEventLoop wait;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &wait, &QEventLoop::quit);
    QObject::connect(splash, &TSplashForm::Image1Clicked, &wait, &QEventLoop::quit);
    deadline.start(static_cast<int>(remaining));
    wait.exec();
  }
  const int clicked = splash->clicked();
  splash->close();
  // deleteLater frees the window once control is back in an event loop.
  splash->deleteLater();
  return clicked;
}
