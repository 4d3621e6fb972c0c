/*
 * Tests fit_window_to_monitors, which takes a window's height, width and top-left corner and
 * checks each axis on its own. An axis on which the window lies inside no monitor's span is
 * centred on the first monitor. The call returns 1 when either value moved and 0 otherwise.
 */
#include "config/text_utils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WindowFit, RecentresOnTheFirstMonitorPerAxis) {
  const std::vector<monitor_rect> one = {{0, 0, 1920, 1080}};
  const std::vector<monitor_rect> two = {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}};
  // Left 100, top 50, width 1001, height 801: odd sizes make the halves truncate, so 801/2 is 400
  // and 301/2 is 150, and top becomes 50+400-150.
  const std::vector<monitor_rect> odd = {{100, 50, 1001, 801}};
  struct Case {
    const char* name;
    const std::vector<monitor_rect>* monitors;
    int height, width, top, left;
    int result, new_top, new_left;
  } cases[] = {
      {"off to the right", &one, 300, 400, 100, 3000, 1, 100, 760},
      {"inside", &one, 300, 400, 100, 200, 0, 100, 200},
      {"exactly at the far edges", &one, 300, 400, 780, 1520, 0, 780, 1520},
      {"one pixel beyond", &one, 300, 400, 781, 1521, 1, 390, 760},
      {"above", &one, 300, 400, -10, 200, 1, 390, 200},
      {"on the second monitor", &two, 300, 400, 100, 2500, 0, 100, 2500},
      {"below both", &two, 300, 400, 2000, 2500, 1, 390, 2500},
      {"halves truncate", &odd, 301, 401, -1000, -1000, 1, 50 + 400 - 150, 100 + 500 - 200},
  };
  // In "one pixel beyond", 781+300 passes 1080, so top becomes (1080-300)/2 = 390. Likewise
  // 1521+400 passes 1920, so left becomes 760. A window ending exactly at 1080 still fits.
  for (const Case& c : cases) {
    int top = c.top, left = c.left;
    EXPECT_EQ(fit_window_to_monitors(c.monitors->data(), static_cast<int>(c.monitors->size()), c.height, c.width,
                                     &top, &left),
              c.result)
        << c.name;
    EXPECT_EQ(top, c.new_top) << c.name;
    EXPECT_EQ(left, c.new_left) << c.name;
  }
}

TEST(WindowFit, NoMonitorsLeavesThePosition) {
  int top = -5000, left = -5000;
  // With no monitors there is nothing to centre on, so both values stay as they were.
  EXPECT_EQ(fit_window_to_monitors(nullptr, 0, 300, 400, &top, &left), 0);
  EXPECT_EQ(top, -5000);
  EXPECT_EQ(left, -5000);
}

TEST(WindowFit, AlreadyCentredIsNoChange) {
  // Missing every monitor but already at the centre value: nothing changes.
  const monitor_rect m = {0, 0, 100, 100};
  int top = -25, left = -25;
  // The centre is 0+50-75 = -25 on each axis, so moving there changes neither value and the result
  // is 0.
  EXPECT_EQ(fit_window_to_monitors(&m, 1, 150, 150, &top, &left), 0);
}

}  // namespace
