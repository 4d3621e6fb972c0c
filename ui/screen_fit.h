// Keeps a window reachable on the monitors that are connected now: the
// monitor rectangles of the screens, primary first, go to the placement rule
// of config/text_utils.h, and the window moves when the rule says so.
#pragma once

class QWidget;

// Moves the window when, along either axis, it lies within no monitor.
// Returns 1 when it was moved, else 0.
int fit_to_screens(QWidget* window);
