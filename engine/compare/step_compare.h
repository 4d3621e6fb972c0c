// The step compare driver: after the comparison table has paired the records
// of both sides into rows, each row's present sides are read and counted in
// compare mode, converted to the internal encoding and compared line by line;
// the row gets its New, Original, Changed, Re-used and Deleted steps.
#pragma once

#include "engine/count/code_conversion.h"
#include "platform/progress.h"
#include "results/result_store.h"

// stepcmp_run over g_compare_pairs_tbl and g_pair_count.
int compare_pairs(platform::Progress& progress, const DEdEvar& conv);

// Compares rows[0..count) in table order, pumping once per row and polling
// g_stop_flag right after. A row whose text buffer cannot be had or whose
// range cannot be read keeps zero counts. Returns 0, or 1 when stopped
// ("step compare STOP" logged).
int stepcmp_run(pair_rec* rows, int count, platform::Progress& progress, const DEdEvar& conv);
