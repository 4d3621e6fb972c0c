// Language definition files (*.edt): reading one file into a slot of
// g_lang_defs, and keeping the loaded slots in step with the definition
// registry of the settings block (load all, reload by file time, delete).
// Also the on-demand reading of a definition's [MACRO] entries into the
// shared table g_macro_tbl, and the rows of the main window's definitions list.
//
// A definition file is a text file of key lines ("[EXTNAME]", "[COMMENT]" ...)
// each followed by its value lines. Lines are read in text mode; a line of four
// or more bytes that begins with "//+-" is a comment wherever a line is read.
// A path without a folder part names a file in the program folder.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "config/settings_block.h"

// Reads one line of a definition file into buffer: at most size - 1 bytes
// (1023 for a long line, 127 for a short one, 31 for the [MULTSCR] language
// line); the rest of a longer line is skipped, the LF is cut off, "//+-"
// comment lines are passed over. Returns 1 when a line was read, 0 at the
// end of the file.
int edt_readline(char* buffer, int size, std::FILE* file);

// A key handler reads the value lines of its key from the open file into the
// given slot; 0, or -1 when the file is to be rejected.
using edt_key_handler = int (*)(std::FILE* file, int slot);

struct edt_key_rec {
  char name[32];  // the key line, brackets included
  edt_key_handler handler;
};

constexpr int kEdtKeyCount = 24;
extern const edt_key_rec edt_key_tbl[kEdtKeyCount];

// Index of the entry whose name equals the line exactly, -1 when none.
int edt_key_find(const char* line, const edt_key_rec* table, int count);

// In place: a text equal to "Dlmt" becomes the line end of the line
// separation code (0 CR LF, 1 CR, 2 and 3 LF); "None" becomes empty. The
// buffer must hold at least 5 bytes. Returns 0.
int edt_token_subst(char* text, int code);

// The 24 key handlers, each (open file, slot) -> 0 or -1.
int edt_extname(std::FILE* file, int slot);
int edt_nonum(std::FILE* file, int slot);
int edt_comment(std::FILE* file, int slot);
int edt_string(std::FILE* file, int slot);
int edt_cntstr(std::FILE* file, int slot);
int edt_multjdg(std::FILE* file, int slot);
int edt_headjdg(std::FILE* file, int slot);
int edt_nocount(std::FILE* file, int slot);
int edt_clsjdg(std::FILE* file, int slot);
int edt_multscr(std::FILE* file, int slot);
int edt_allcount(std::FILE* file, int slot);
int edt_cmtcount(std::FILE* file, int slot);
int edt_prepro(std::FILE* file, int slot);
int edt_spccount(std::FILE* file, int slot);
int edt_macro(std::FILE* file, int slot);
int edt_nocomment(std::FILE* file, int slot);
int edt_delstr(std::FILE* file, int slot);
int edt_clsend(std::FILE* file, int slot);
int edt_clrstcmt(std::FILE* file, int slot);
int edt_stdelbyte(std::FILE* file, int slot);
int edt_striflg(std::FILE* file, int slot);
int edt_noaddfile(std::FILE* file, int slot);
int edt_strnotdlmt(std::FILE* file, int slot);
int edt_stepjoin(std::FILE* file, int slot);

// The file that a registry path names: a relative path is taken from the
// program folder. Returns 0, or -1 when the result does not fit in size bytes
// (out is then empty).
int edt_resolve_path(const char* path, char* out, int size);

// Parses the file into a slot. Slot -1 appends: the next free slot, and on
// success the path is registered and the count grows by 1. A slot 0..99
// re-parses into that slot and leaves the registry alone. The slot must have
// been cleared by the caller; a rejected file leaves it cleared.
// Returns 0; -1 when the file cannot be opened or is rejected (or, when
// appending, its path is too long to register); -200 when the table is full
// or the slot is invalid.
int edt_load(const char* path, int slot);

// The files that failed to load since the last edt_load_all,
// edt_reload_changed or call of this function, one line each: the file and
// why ("cannot be opened", "line 7 (in [COMMENT]) is invalid", "the file
// ends inside [CNTSTR] (after line 9)", "no [EXTNAME] ..."); empty when none.
// At most 100 lines are kept; they are forgotten once taken.
std::string edt_take_failures();

// The registered paths of the files that failed to load and hold no slot, in
// registry order.
std::vector<std::string> edt_unloaded_paths();

// Loads every registered file again (the loaded ones and those that failed
// before, in registry order) into slots 0, 1, ... after refreshing its file
// time, and closes the registry of the settings block up over the files that
// fail; those stay registered (edt_registry_in_order). Returns the OR of the
// load results: 0 when every file loaded.
int edt_load_all();

// Re-parses the registered files whose last-write time changed; a changed
// file that no longer loads leaves its slot (as edt_delete) but stays
// registered. A registered file that failed before and has changed since is
// tried again and, when it loads, takes the next free slot. *changed becomes
// 1 when anything was re-parsed, dropped or added, else 0. Returns the OR of
// the load results.
int edt_reload_changed(int* changed);

// Every registered definition file as the settings file keeps it: the
// registry entries of the loaded definitions with, in their places, the
// registered files that failed to load; at most 100. The pointers stay valid
// until the registry next changes.
std::vector<edt_file_rec*> edt_registry_in_order();

// How many registered files failed to load and hold no slot.
int edt_unloaded_count();

// Forgets the registered files that failed to load: a settings file's
// [EXTFILE] list replaces the whole registry.
void edt_forget_unloaded();

// Removes the definition of a slot and its registry entry; the later ones
// move down one place. Returns 0, or -200 for a slot outside 0..99.
int edt_delete(int slot);

// Sets the definition count to 0, zeroes every slot and forgets the files
// that failed to load. Returns 0.
int edt_clear_all();

// Makes g_macro_tbl hold the [MACRO] entries of the slot's definition, read
// from its file. Nothing happens when the table already holds them or the
// slot is not loaded. Returns 0 (also when the file cannot be opened), or -1
// when the entries end before their count.
int edt_macro_load(int slot);

// Reads a [MACRO] count line and its entries from the open file into the
// slot's macro count and g_macro_tbl. Returns 0, or -1 when the file ends
// before the count (the count then becomes the number of entries read).
int edt_macro_read(std::FILE* file, int slot);

// The definitions list of the main window, as edt_list_fill fills it.
class EdtListView {
 public:
  virtual ~EdtListView() = default;
  // The index of the selected row, -1 when none.
  virtual int selected_row() const = 0;
  virtual void clear() = 0;
  // Appends a row: caption (the 1-based number), extension, file name.
  virtual void add_row(const char* caption, const char* name, const char* file) = 0;
  // Selects the row and gives it the focus.
  virtual void select_row(int row) = 0;
};

// What follows the file name of a registered file that failed to load in
// the definitions list.
constexpr const char* kNotLoadedMark = " (not loaded)";

// Refills the list: one row per registered file, in registry order (as
// edt_registry_in_order), with its row number, the definition's name and the
// file name of its path without folder and without the part from the last
// dot; a file that failed to load has no name and kNotLoadedMark after its
// file name. The row selected before is selected again when it still exists,
// else the first row. Returns 0.
int edt_list_fill(EdtListView& view);

// The loaded slot of a row of that list, or -1 for a file that failed to
// load or a row outside the list.
int edt_row_slot(int row);

// Unregisters the file of a row of that list: a loaded definition as
// edt_delete does, a file that failed to load by forgetting it. Rows above it
// keep their places. Returns 0, or -1 for a row outside the list.
int edt_remove_row(int row);
