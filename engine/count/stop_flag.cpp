// Storage of the global stop request.
#include "engine/count/stop_flag.h"

std::int32_t g_stop_flag = 0;

int set_stop(std::int32_t value) {
  g_stop_flag = value;
  return 0;
}
