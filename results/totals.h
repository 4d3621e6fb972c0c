// Totals of the marked rows for the property windows, which also make the
// first marked row the current one, and the numbers of classes and modules
// among the marked rows for the property windows and the report summaries.
// Class names come from the module names through the [CLSJDG] keywords of
// each record's language.
#pragma once

#include <cstdint>

#include "config/settings_block.h"
#include "platform/progress.h"

constexpr int kTotalsNameSize = 256;

// Totals of the marked records of the current side.
struct mod_totals {
  char path[kPathSize];  // full path of the first, "Multiple selection" for several files, " " for none
  char name[kTotalsNameSize];  // module name of the first, "Multiple selection" for several, " " for none
  std::int32_t total_steps;
  std::int32_t actual_steps;
  std::int32_t counted_bytes;
  std::int32_t code_bytes;
  std::int32_t empty_steps;
  std::int32_t comment_bytes;
};

// Totals of the marked comparison rows.
struct pair_totals {
  char after_path[kPathSize];   // as mod_totals.path, over the rows' after records
  char before_path[kPathSize];  // likewise over their before records
  char name[kTotalsNameSize];   // the first row's after name, else its before name
  std::int32_t new_steps;
  std::int32_t original_steps;
  std::int32_t changed_steps;
  std::int32_t reused_steps;
  std::int32_t deleted_steps;
};

// Class and module numbers by row state, indexed by pair_state - 1: New,
// Modified, Deleted, Re-used.
struct cls_mod_numbers {
  std::int32_t classes[4];
  std::int32_t modules[4];
};

// Sums the marked records of the current side into out and makes the first
// of them the current record of its side (the other current records become
// null). Pumps once per marked record and, with 1000 or more marked, shows
// "Calculating number of steps %d / %d". Returns 0.
int total_selected_mod(mod_totals& out, platform::Progress& progress);
// The same over the marked comparison rows; the first becomes g_cur_pair_rec
// and its records the current after and before records. Returns 0.
int total_selected_pair(pair_totals& out, platform::Progress& progress);

// Among the marked records of the current side, skipping "Out of module"
// records and empty names: a module for every record whose class keyword
// kind is neither 1 nor 2 (not a class head), a class for every class name
// not met before among the marked records. Pumps through progress when one
// is given. Returns 0.
int count_cls_mod(std::int32_t* classes, std::int32_t* modules, platform::Progress* progress = nullptr);
// The same among the marked comparison rows, by state: a class takes the
// state of its first marked row and becomes Modified when another marked
// row of the class has another state. Returns 0.
int count_cls_mod_cmp(cls_mod_numbers& out, platform::Progress* progress = nullptr);
