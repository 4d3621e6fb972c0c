#include "ui/qt_progress.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <string>

#include "ui/text_convert.h"

namespace {

TEST(QtProgress, DrivesTheBarAndLabel) {
  QProgressBar bar;
  QLabel label;
  QtProgress progress(&bar, &label);
  progress.set_range(0, 10);
  progress.set_position(4);
  EXPECT_EQ(bar.maximum(), 10);
  EXPECT_EQ(bar.value(), 4);
  progress.set_label("File\nNo.     1 \x89\xF0\x90\xCD");  // "解析" in CP932
  EXPECT_EQ(label.text(), QString::fromUtf8("File\nNo.     1 \xE8\xA7\xA3\xE6\x9E\x90"));
  char out[64];
  progress.get_label(out, sizeof out);
  EXPECT_STREQ(out, "File\nNo.     1 \x89\xF0\x90\xCD");
  progress.pump();
}

// A label that counts its paints.
class CountingLabel : public QLabel {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    QLabel::paintEvent(event);
  }
};

TEST(QtProgress, ChangesBetweenPumpsPaintOnceAndTheLastStateShows) {
  CountingLabel label;
  QProgressBar bar;
  label.show();
  bar.show();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  label.paints = 0;
  QtProgress progress(&bar, &label);
  progress.set_range(0, 1000);
  QElapsedTimer took;
  took.start();
  for (int i = 1; i < 1000; ++i) {
    progress.set_label(("File " + std::to_string(i)).c_str());
    progress.set_position(i);
  }
  // The first change paints at once; the rest wait for a pump (or for two
  // pump intervals without one).
  EXPECT_LE(label.paints, 1 + static_cast<int>(took.elapsed() / 30));
  EXPECT_EQ(label.text(), "File 999");
  const int before = label.paints;
  QThread::msleep(20);
  progress.pump();
  EXPECT_GT(label.paints, before);
  EXPECT_EQ(bar.value(), 999);
  // The ends of the range show at once.
  progress.set_position(1000);
  EXPECT_EQ(bar.value(), 1000);
  progress.set_position(0);
  EXPECT_EQ(bar.value(), 0);

  // A position still waiting when the progress ends is shown then, unless
  // the bar was set elsewhere meanwhile.
  {
    QtProgress last(&bar, nullptr);
    last.set_range(0, 100);
    last.set_position(10);
    last.set_position(20);
  }
  EXPECT_EQ(bar.value(), 20);
  {
    QtProgress stale(&bar, nullptr);
    stale.set_position(30);
    stale.set_position(40);
    bar.setValue(0);
  }
  EXPECT_EQ(bar.value(), 0);
}

TEST(QtProgress, WorksWithoutWidgets) {
  QtProgress progress(nullptr, nullptr);
  progress.set_range(0, 1);
  progress.set_label("x");
  char out[4] = "abc";
  progress.get_label(out, sizeof out);
  EXPECT_STREQ(out, "");
}

}  // namespace
