// Figures of the property windows that need no widget: the comment rate as
// those windows show it.
#pragma once

#include <cstddef>
#include <cstdint>

// The rate (tenths of a percent) as a percentage in the shortest general
// form of up to 15 significant digits: 123 gives "12.3", 1000 "100", 0 "0",
// 5 "0.5". out holds size bytes.
void rate_percent_text(std::int64_t permille, char* out, std::size_t size);
