// The command line of the measuring programs that run a whole count or
// compare: "count DIR" or "compare AFTER BEFORE", then the options.
#pragma once

#include <cstring>

namespace bench {

struct run_args {
  bool compare = false;
  int first_option = 0;  // index in argv of the first option
};

// False when argv names neither run, or lacks its folders.
inline bool parse_run_args(int argc, char** argv, run_args& out) {
  if (argc < 3) return false;
  out.compare = std::strcmp(argv[1], "compare") == 0;
  if (!out.compare && std::strcmp(argv[1], "count") != 0) return false;
  out.first_option = out.compare ? 4 : 3;
  return argc >= out.first_option;
}

}  // namespace bench
