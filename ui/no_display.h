// Running without a display: on a headless machine (no X11 or Wayland
// display, and no platform chosen by the user) the program runs on Qt's
// offscreen platform, where nobody sees a window or answers a box. The
// program's entry asks here which case it is in.
#pragma once

// Chooses the offscreen platform when there is no display (no X11 or Wayland
// display named and no platform chosen). Returns true when it chose it. Call
// before the application object exists.
bool choose_platform_without_display();

// Whether the application runs where nobody sees its windows (the offscreen
// platform, chosen for want of a display or by the user).
bool running_without_display();

// Drops Qt's notice that XDG_RUNTIME_DIR is not set, which a fresh root shell
// prints at every start: the program keeps its single-instance lock in a
// folder of its own choosing and needs no runtime folder of Qt's. Every other
// message goes on to Qt's handler. Call before the application object exists.
void quiet_runtime_folder_notice();
