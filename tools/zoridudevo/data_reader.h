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
  std::string error;        // not empty: the arguments are refused, and why
};

// Reads the arguments after the program name (CP932 texts): "/ml",
// "/exec", "/s", "/r", "/n" with exactly eight digits (a row from 1),
// "/p" with one folder name (not empty, no "/", no ".."; the pages must
// stay inside the output folder), "/f" with the data file's name (may be
// empty). Anything else, or a hidden run without "/n", sets error.
tool_arguments parse_tool_arguments(const std::vector<std::string>& args);

// Results of pavl_data_read.
constexpr int kDataOk = 0;
constexpr int kDataWrongMagic = -1;
constexpr int kDataNotOpened = -2;
constexpr int kDataShort = -3;
constexpr int kDataTooLong = -5;
constexpr int kDataDamaged = -6;  // a number out of its range or a text without its end

// Reads the data file into image (zeroed first) and checks what the tool
// reads of it (data_check.h). Returns kDataOk, or one of the codes above;
// with kDataDamaged, *fault (when given) names the field. *settings_read is
// set to 1 when the magic matched, the settings block was read whole and its
// output folder ends within its field (so pages can go there even when the
// rest is missing or refused), else 0.
int pavl_data_read(const char* path, pavl_data_image& image, int* settings_read, std::string* fault = nullptr);

// The message for a result of pavl_data_read other than kDataOk; fault is
// the field that pavl_data_read named for kDataDamaged.
std::string pavl_data_message(int result, const std::string& fault = "");

// A zeroed image on the heap (it is too large for a stack).
std::unique_ptr<pavl_data_image> new_data_image();
