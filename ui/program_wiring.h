// Connects the program's windows to each other at start-up: the factories of
// the windows that the start-up creates after the main window, the main
// window's ways to the settings dialog, about box, help window and splash,
// the static-analysis dialogs behind the result windows, and the head-text
// reader that the reports use for long and repeated module names.
#pragma once

class TSDIAppForm;

// Call before the main window's FormCreate.
void wire_program(TSDIAppForm& main);
