// The splash window shown while the main window is being created: a
// borderless 320 x 240 picture centred on the screen, up for 3.0 seconds
// (counted from before the start-up work it covers) or until it is clicked.
#pragma once

#include <QWidget>
#include <functional>

class QLabel;

// How long the splash window stays up, in seconds.
inline constexpr double kSplashSeconds = 3.0;

class TSplashForm : public QWidget {
  Q_OBJECT

 public:
  explicit TSplashForm(QWidget* owner = nullptr);

  // 1 once the picture was clicked, else 0.
  int clicked() const { return clicked_; }

  QLabel* Image1 = nullptr;

 signals:
  void Image1Clicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void create_controls();
  void Image1Click();

  int clicked_ = 0;
};

// Shows the splash window over owner, runs work (the start-up's factory
// reset) while it is up, then keeps it up, handling events, until seconds
// have passed since before work started or the picture is clicked; then
// closes and releases it. Work that outlasts the time gets one pass of the
// event loop. Returns 1 when a click ended the wait, else 0.
int run_splash(QWidget* owner, const std::function<void()>& work, double seconds = kSplashSeconds);
