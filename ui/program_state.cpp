/*
 * Defines the program-wide interface state; both sort states start at 1, column 0 ascending, and
 * the text buffers start empty.
 */
#include "ui/program_state.h"

char g_help_path[kPathSize];
std::int32_t g_activation_state = 0;
std::uint8_t g_no_auto_run = 0;
char g_auto_exec_file[kPathSize];
std::uint8_t g_batch_run = 0;
std::int32_t g_auto_from_menu = 0;
std::int32_t g_after_sort = 1;
std::int32_t g_before_sort = 1;
char g_last_after_folder[kPathSize];
char g_last_before_folder[kPathSize];
