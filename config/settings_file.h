// The system settings file (duzizavi.dat in the program folder, or another
// file that the user or an auto-execution file names): the settings block as
// key lines, each followed by its value line. This file owns the 70 keys with
// their ranges and load defaults, the loader, the writer, the pre-load
// defaults and the rule that decides which file is the current settings file
// (g_default_sysfile).
#pragma once

#include <cstdio>
#include <string>

#include "config/key_file.h"

constexpr int kDuzizaviKeyCount = 70;

// The keys with their handlers, and in the same order their parameter rows.
extern const key_rec duzizavi_key_tbl[kDuzizaviKeyCount];
extern const prm_rec duzizavi_prm_tbl[kDuzizaviKeyCount];

// The [EXTFILE] handler: reads the count line, then every path line up to
// the next key line (left for the loader to take next) or the end of the
// file, whatever the count says; empty lines name nothing. Each path keeps
// at most 520 bytes and takes its last-write time; the count becomes the
// number of paths registered (at most 100). A count that disagrees with the
// list leaves a notice (duzizavi_registry_notice). A key line in place of
// the count reads as the count 0 with no list. Entries from the count upward
// are left as they were. Returns 0.
int prm_read_extfile(std::FILE* file, const prm_rec* prm);

// Loads a settings file over the block; null or empty means the default file.
// Loading any path other than the default one first saves the current
// settings to the default file (unless "/ml" was given and while the default
// file is the current one) and makes it no longer current. Returns 0 when the
// file was opened and at least one key line was recognised, -1 when it cannot
// be opened (the block is unchanged), holds no known key line, or has no
// [EXTFILE] list but an unknown key line or the name of a definition file
// (a damaged list key): the registry then stays as it was. A file that
// exists but fails, or whose definitions list disagrees with its count, is
// remembered for the rest of the run (until it loads whole, or the user
// saves over it), so that duzizavi_save_default never writes over it.
int duzizavi_load(const char* path);

// After a load: what its definitions list held beside its count ("the
// definitions list [EXTFILE] gives the count 3 but holds 2 paths: ..."), or
// empty when the two agree.
const std::string& duzizavi_registry_notice();

// The file that duzizavi_load and duzizavi_save take for path: null or empty
// means the default file.
std::string duzizavi_path(const char* path);

// Writes the block to a settings file; null or empty means the default file.
// The file is replaced only when every write succeeded: a failed write shows
// "Unable to save system data as lack of disk space." and leaves the previous
// file as it was. The file keeps its mode, a symlink keeps pointing at the
// saved file, and a folder that cannot take a temporary file gets the file
// written in place. Returns -1 when the file cannot be created (a folder, a
// file that may not be written, a folder without room for it), after showing
// "Unable to save the file.", else 0 (also after a failed write, which it
// reports itself). Each message has the file and the system's reason on its
// next line.
int duzizavi_save(const char* path);

// The program's own save of the settings to the default file, at exit and
// before another settings file is loaded: only without "/ml", while the
// default file is the current one, and never over a default file that failed
// to load in this run (the user's file, perhaps only slightly damaged, is not
// replaced by what the program holds instead). Returns duzizavi_save's
// result, or 0 when nothing was saved.
int duzizavi_save_default();

// Sets the keys that a save may leave out to the values their absence means:
// WEBFLG -1, the counts and positions 0, the texts empty, EXTPATH the program
// folder. Returns 0.
int duzizavi_load_defaults();
