// The program's pictures: the logo (main window and about box, 208 x 48)
// and the splash picture (320 x 240), JPEG images compiled into the program
// as Qt resources and decoded by Qt's JPEG image plugin.
#pragma once

#include <QPixmap>

// The logo picture; a null pixmap when it cannot be decoded.
QPixmap logo_picture();
// The splash picture; a null pixmap when it cannot be decoded.
QPixmap splash_picture();
