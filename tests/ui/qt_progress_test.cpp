#include "ui/qt_progress.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>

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

TEST(QtProgress, WorksWithoutWidgets) {
  QtProgress progress(nullptr, nullptr);
  progress.set_range(0, 1);
  progress.set_label("x");
  char out[4] = "abc";
  progress.get_label(out, sizeof out);
  EXPECT_STREQ(out, "");
}

}  // namespace
