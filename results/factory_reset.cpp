/*
 * Resets every setting, unloads the language definitions and empties the three result tables.
 */
#include "results/factory_reset.h"

#include "config/factory_defaults.h"
#include "config/lang_def_file.h"
#include "results/result_store.h"

int reset_all_settings() {
  set_default_settings();
  edt_clear_all();
  after_list_clear();
  before_list_clear();
  compare_table_clear();
  return 0;
}
