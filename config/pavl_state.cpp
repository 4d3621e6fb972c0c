// The static-analysis hand-off's data file name and tool process.
#include "config/pavl_state.h"

char g_pavl_data_name[kPathSize];
platform::process_id g_pavl_process = platform::kNoProcess;
