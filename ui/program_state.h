// Program-wide state of the desktop interface, static for the program's
// lifetime: the help file path, the activation state of the main window, the
// auto-execution switches of the command line and the menu, the sort states
// of the two file lists and the last folders chosen in the folder picker.
#pragma once

#include <cstdint>

#include "config/settings_block.h"

// Program folder + "/vidazudor.oza", built at start-up.
extern char g_help_path[kPathSize];
// 0 not yet activated, 1 initialised, 2 auto-execution running, 3 the
// first activation's work is done.
extern std::int32_t g_activation_state;
// "/na": the next auto-execution fills the lists only.
extern std::uint8_t g_no_auto_run;
// The auto-execution file named by "/a" or chosen from the menu.
extern char g_auto_exec_file[kPathSize];
// The coming run's results are saved instead of shown (an auto-execution
// file that names a result folder); a batch run that ends without a message
// box leaves it at 1, which closes the program after the first activation.
extern std::uint8_t g_batch_run;
// 1 while an auto-execution started from the menu runs.
extern std::int32_t g_auto_from_menu;
// Sort states of the two file lists: column index + 1, negative descending.
extern std::int32_t g_after_sort;
extern std::int32_t g_before_sort;
// Folders last chosen in the folder picker of each side.
extern char g_last_after_folder[kPathSize];
extern char g_last_before_folder[kPathSize];
