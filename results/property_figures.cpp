// Property window figures.
#include "results/property_figures.h"

#include <cstdio>

#include "results/report_rules.h"

// Nothing is written when size is 0; otherwise snprintf cuts the text to fit size bytes.
void rate_percent_text(std::int64_t permille, char* out, std::size_t size) {
  if (size == 0) return;
  std::snprintf(out, size, "%.15g", rate_value(permille));
}
