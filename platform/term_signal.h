// A request to end the program by SIGTERM, turned into a readable
// descriptor that an event loop can watch: the signal handler only writes
// one byte into a pipe (the one thing a handler may safely do), and the
// loop reads it and ends in its own time. The static-analysis tool's window
// is closed this way when the program starts the tool again.
#pragma once

namespace platform {

// Installs the SIGTERM handler (once) and returns the read end of its pipe
// (non-blocking, close-on-exec), or -1 when the pipe or handler cannot be
// had.
int termination_descriptor();

// Reads every byte waiting in the descriptor. Returns the number read.
int drain_termination(int descriptor);

}  // namespace platform
