// The text that a result list copies to the clipboard (Ctrl+C): the rows
// given (the selected ones, in list order), each row's cells after "No."
// joined by a TAB and followed by CR LF.
#pragma once

#include <string>
#include <vector>

#include "results/result_lists.h"

std::string result_copy_text(const std::vector<const result_row*>& rows);
