// Keeps a dialog reachable: along each axis on which its position lies within
// none of the monitors, it is centred on the first (primary) monitor. The
// monitors come in as rectangles, so the rule needs no screen.
#include "config/text_utils.h"

int fit_window_to_monitors(const monitor_rect* monitors, int monitor_count, int height, int width,
                           int* top, int* left) {
  if (monitors == nullptr || monitor_count <= 0) return 0;
  bool fits_vertically = false, fits_horizontally = false;
  for (int i = 0; i < monitor_count; ++i) {
    const monitor_rect& m = monitors[i];
    if (*top >= m.top && *top <= m.top + m.height - height) fits_vertically = true;
    if (*left >= m.left && *left <= m.left + m.width - width) fits_horizontally = true;
  }
  const monitor_rect& first = monitors[0];
  int changed = 0;
  if (!fits_vertically) {
    const int centred = first.top + first.height / 2 - height / 2;
    if (centred != *top) changed = 1;
    *top = centred;
  }
  if (!fits_horizontally) {
    const int centred = first.left + first.width / 2 - width / 2;
    if (centred != *left) changed = 1;
    *left = centred;
  }
  return changed;
}
