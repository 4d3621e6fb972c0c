/*
 * Holds one process-wide dialogs pointer, starting empty; installing swaps it in and returns the
 * previous one so a caller can restore it.
 */
#include "ui/static_analysis_dialogs.h"

namespace {
StaticAnalysisDialogs* g_dialogs = nullptr;
}

StaticAnalysisDialogs* set_static_analysis_dialogs(StaticAnalysisDialogs* dialogs) {
  StaticAnalysisDialogs* previous = g_dialogs;
  g_dialogs = dialogs;
  return previous;
}

StaticAnalysisDialogs* static_analysis_dialogs() { return g_dialogs; }
