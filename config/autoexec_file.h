// Auto-execution files (*.lmc): an unattended run described as key lines and
// value lines — which paths to register on each side, what to run, which
// report to save where, which keywords to search, which rows to save, whether
// message boxes are suppressed, whether the static-analysis tool runs and on
// which rows, and which settings file to load first. This file owns the
// record g_autoexec, the two-pass reader, the writers, the report file names
// with their time stamp, the keyword file of a run and the accessors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/key_file.h"
#include "config/settings_block.h"
#include "platform/progress.h"

constexpr int kAutoexecKeyCount = 15;
constexpr int kAutoexecRslpathSize = 504;
constexpr int kAutoexecRslnameSize = 256;
// Room an entry delivered by autoexec_next needs: a further path line may be
// 1,022 bytes long.
constexpr int kAutoexecEntrySize = kKeyFileLineMax + 1;

// Kinds of the delivered entries: the key's index + 1.
enum autoexec_kind {
  kAutoAftpath = 1,
  kAutoBfrpath = 2,
  kAutoRslpath = 3,
  kAutoSchpath = 9,
  kAutoPavlpath = 12,
  kAutoSyspath = 15,
};

struct autoexec_rec {
  char path[kPathSize];  // shared by [AFTPATH] and [BFRPATH]
  char rslpath[kPathSize];  // values up to 503 bytes
  std::int32_t rslmode;  // report type 0..10 (-1 when the file gave a bad one)
  std::int32_t kind;     // kind of the last key line read, 0 before the first
  std::int32_t exemode;  // 0 nothing, 1 compare, 2 count after, 3 count before
  std::int32_t msgmode;  // 1: no message boxes, failures only logged
  std::int32_t schmode;  // keyword search kind 0..5
  std::int32_t schslct;  // 1: save only the rows with hits
  std::int32_t rslslct;  // compare rows saved, select kind 0..6
  char rslname[kAutoexecRslnameSize];  // stem of the report file name
  char schpath[kPathSize];   // keyword file, one keyword per line
  char pavlpath[kPathSize];  // result folder of the static-analysis tool
  std::int32_t pavlauto;     // 0 no tool run, 1 into pavlpath, 2 into a dated folder
  std::int32_t pavlslct;     // rows handed to the tool, select kind 0..6
  char syspath[kPathSize];   // settings file loaded for the run
};

extern autoexec_rec g_autoexec;
// "yyyymmdd_hhnnss" of the run's last report file name.
extern char g_auto_stamp[16];

extern const key_rec autoexec_key_tbl[kAutoexecKeyCount];
extern const prm_rec autoexec_prm_tbl[kAutoexecKeyCount];
// The file type of each report kind 0..10.
extern const char* const output_type_tbl[11];

// Every integer and the current kind 0, every text empty, RSLNAME
// "lumo_rslt". Returns 0.
int autoexec_reset();

// Why the last file read gave an [RSLNAME] that cannot name a report in the
// result folder (a '/', a NUL byte, a line end, over 255 bytes, or a name
// that the stamp and the type of [RSLMODE] would make longer than the 255
// bytes a file name may have), with the name (CR and LF shown as \r and
// \n); empty when it gave none such. A refused name reads as empty.
const char* autoexec_rslname_refusal();

// Resets the record and reads the file once through (a path without a folder
// is taken from the program folder), counting the entries of kind 1 into
// *after_count and of kind 2 into *before_count, then opens it again for
// autoexec_next. Returns 0, or -1 when the file cannot be opened.
int autoexec_open(const char* path, int* after_count, int* before_count);

// Delivers the next entry of the open file into out (kAutoexecEntrySize
// bytes) and its kind: for a key line the key's value when the key is
// [AFTPATH], [BFRPATH] (its value line whole), [RSLPATH] or [SYSPATH] (else
// an empty text) with the
// key's kind; for another line the line itself while the current kind is 1, 2
// or 3 (else an empty text) with the current kind. Returns 0, 1 at the end of
// the file (which is then closed, kind 0), or -1 when no file is open.
int autoexec_next(char* out, int* kind);

// The values of the file read last that a path key needs but that are empty
// or too long for the record, and the path values (of every path key, each
// [AFTPATH] and [BFRPATH] line included) that hold a NUL byte or bytes that
// are no Shift_JIS text, each named with its key ("[RSLPATH] is empty",
// "[SCHPATH] is longer than 521 bytes", "[AFTPATH] holds a NUL byte: /a"),
// in file order; complete once autoexec_next has delivered every entry. A
// value refused for its bytes is delivered and stored empty, so that no part
// of it is used.
const std::vector<std::string>& autoexec_value_problems();

// Closes and forgets the open file, if any.
void autoexec_close();

// Writes an auto-execution file of the current record with the rows of the two
// file lists, each joined to its side's root folder (autoexec_save) or the
// registered folders as they stand (autoexec_save2). Both lists empty: no
// file, 0. The file is replaced only when every write succeeded. Returns 0,
// or -1 when the file cannot be created, a write failed or a row joined to
// its root does not fit a path: "Unable to save the file." is shown with the
// file and the system's reason on its next line, the previous file
// unchanged.
int autoexec_save(const char* path, const std::vector<std::string>& after_rows,
                  const std::vector<std::string>& before_rows, platform::Progress& progress);
int autoexec_save2(const char* path, const std::vector<std::string>& after_folders,
                   const std::vector<std::string>& before_folders, platform::Progress& progress);

// Writes the keys that follow the path lists; returns the OR of the write
// results (negative when one failed).
int autoexec_save_tail(std::FILE* file);

// The full name of the run's report file, RSLPATH/RSLNAME + stamp + "." +
// type, into out (kPathSize bytes), with the stamp of the current second,
// kept in g_auto_stamp. A name that something holds already (a report of
// this run, or of another run that saved in the same second), or whose
// stamp names a folder of pages that exists ([PAVLAUTO] 2), is passed
// over: the next second's stamp is tried once the clock has reached it, so
// that every stamp is a real time and a run that saves one report never
// waits. The name is not claimed here: the save places the finished report
// under it only while nothing holds it (see next_result_file_name). A
// RSLNAME too long for the name is cut in the record. Returns RSLMODE, or
// -1 with out empty when RSLMODE is outside 0..10, the folder and type leave
// no room, or an hour of stamps is in use.
int make_result_file_name(char* out);

// The next name after the one make_result_file_name (or this) gave last,
// for a report whose name was taken before it could be placed: the stamp of
// a later second, once the clock has reached it, that nothing holds.
// Returns as make_result_file_name.
int next_result_file_name(char* out);

// The file type of a save type chosen in a result window: window 0 (count
// results) index 0..9, window 1 (compare results, no tag type) index 0..8;
// anything else "csv".
const char* output_type_ext(int window, int index);

// Opens the run's keyword file (SCHPATH; without a folder, from the program
// folder). Returns 0, or -1.
int keyword_file_open();
// Makes the next line of the keyword file the search keyword, with one search
// column, or none for an empty line. Returns 0, 1 at the end of the file
// (which is then closed), or -1 when no keyword file is open.
int keyword_file_next();

int autoexec_exemode();
int autoexec_msgmode();
int autoexec_schmode();
int autoexec_schslct();
int autoexec_rslslct();
int autoexec_pavlslct();
int autoexec_schpath_len();
const char* autoexec_pavlpath();

// PAVLAUTO when PAVLPATH is set and the static-analysis tool is present in
// the program folder; otherwise PAVLAUTO becomes 0 and the result is 0.
int pavlen_auto_enabled();
// 1 when pavlen_auto_enabled last dropped a [PAVLAUTO] that asked for the
// tool, while the tool is there, for want of a [PAVLPATH] (none given, or
// one too long to read); else 0. autoexec_reset clears it.
int autoexec_pavl_without_folder();
