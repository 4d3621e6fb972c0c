// The keyword history of the result windows' search: mirto_key.dat in the
// program folder, one keyword per line in the order of the keyword combo
// box's items, no header and no escaping. Both result windows share it. The
// combo box hands its text and items over as a keyword_list.
#pragma once

#include <string>
#include <vector>

struct keyword_list {
  std::string text;                // the combo box's edit text
  std::vector<std::string> items;  // its drop-down items, in order
};

// Replaces the text and items by the non-empty lines of the history file.
// Returns 0, or -1 when the file cannot be opened (the list is untouched).
int keyfile_load(keyword_list& combo);

// Writes the items, one per line; nothing with "/ml". Returns 0, or -1 when
// the file cannot be created. A failed write leaves the file as it was.
// Either failure shows (and logs) "Unable to save the file.", the shown
// message with the file and the system's reason on its next line.
int keyfile_save(const keyword_list& combo);

// Adds the text at the end of the items when it is not empty and no item
// equals it (byte for byte). Returns 0.
int keyword_remember(keyword_list& combo);
