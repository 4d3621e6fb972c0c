// The factory reset of the whole configuration: every setting to its factory
// value, no language definition loaded and the result tables emptied. The
// main window runs it once when it is created, before the default settings
// file is loaded over it.
#pragma once

// Runs set_default_settings, edt_clear_all, after_list_clear,
// before_list_clear and compare_table_clear in this order. Returns 0.
int reset_all_settings();
