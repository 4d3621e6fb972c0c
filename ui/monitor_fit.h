// Moving a window back onto the screen: a dialog that lies off every monitor
// along an axis is centred on the primary monitor along that axis.
#pragma once

class QWidget;

// Returns 1 when the window was moved, else 0.
int fit_dialog_to_monitors(QWidget* window);
