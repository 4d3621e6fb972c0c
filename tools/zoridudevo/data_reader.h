// Reading the data file that the program hands the static-analysis tool: the
// command line the tool is started with, and the image of the data file read
// back into the very struct that the program's writer fills, so that every
// offset is the writer's. The program deletes the data file at its next
// launch, so the tool reads it whole at start and works from memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "results/pavl_data_file.h"

// What the command line asks for. Switches are compared without regard to
// case; "/f" takes the rest of its argument as the data file's name.
struct tool_arguments {
  int hidden = 0;           // "/s": no window, one row's page and findings
  int row = 0;              // "/n%08d": the row's number, 0 when not given
  std::string subfolder;    // "/p": folder under the output folder
  std::string data_file;    // "/f": the data file (CP932)
  int ml = 0;               // "/ml": the program runs several instances
  int raw = 0;              // "/r": the visible run shows every line of the record
};

// Reads the arguments after the program name (CP932 texts). Unknown
// switches are ignored.
tool_arguments parse_tool_arguments(const std::vector<std::string>& args);

// Results of pavl_data_read.
constexpr int kDataOk = 0;
constexpr int kDataWrongMagic = -1;
constexpr int kDataNotOpened = -2;
constexpr int kDataShort = -3;
constexpr int kDataTooLong = -5;

// Reads the data file into image (zeroed first); the texts the tool uses
// (output folder, header line, definition name, path, class and module
// names) are cut at their fields' ends. Returns kDataOk, or one of
// the codes above; *settings_read is set to 1 when the magic matched and the
// settings block was read whole (so its output folder can be trusted even
// when the rest is missing), else 0.
int pavl_data_read(const char* path, pavl_data_image& image, int* settings_read);

// The message for a result of pavl_data_read other than kDataOk.
const char* pavl_data_message(int result);

// A zeroed image on the heap (it is too large for a stack).
std::unique_ptr<pavl_data_image> new_data_image();
