// The global stop request that every long engine loop polls. The Abort action
// and the result windows' search Abort set it; each run clears it when it
// starts. One thread: the flag is set inside a pump of the message queue.
#pragma once

#include <cstdint>

// 1 when a stop was requested, else 0.
extern std::int32_t g_stop_flag;

// Stores value in g_stop_flag. Returns 0.
int set_stop(std::int32_t value);
