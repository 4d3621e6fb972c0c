// TEMPORARY: stands in for declarations of branches not merged yet.
#pragma once
#include "config/settings_block.h"
extern char g_program_folder[kPathSize];
