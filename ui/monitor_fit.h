// Keeping a window on the screens: a window whose position lies within no
// monitor along an axis is centred on the primary monitor along that axis.
#pragma once

class QWidget;

// fit_window_to_monitors over the screens (the primary first) with the
// window's size and position; moves the window when it answers 1.
void fit_to_monitors(QWidget* window);
