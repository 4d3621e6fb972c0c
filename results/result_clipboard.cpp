// Clipboard text of result list rows.
#include "results/result_clipboard.h"

// Every row, the last included, ends with CR LF. An empty vector gives an empty string, and a row
// without cells gives a bare CR LF.
std::string result_copy_text(const std::vector<const result_row*>& rows) {
  std::string text;
  for (const result_row* row : rows) {
    for (std::size_t i = 0; i < row->cells.size(); ++i) {
      if (i > 0) text += '\t';
      text += row->cells[i];
    }
    text += "\r\n";
  }
  return text;
}
