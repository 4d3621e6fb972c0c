// Step counting: the count driver that gives every module record of one side
// its steps, and `count_file`, which counts one record's text by running the
// line-analysis passes over it in their fixed order and counting lines
// between them. The compare driver calls `count_file` in compare mode and
// `read_range` to read its records.
//
// A record's text is read from its file again into a buffer five NUL bytes
// longer than its byte range; every pass works in place on that buffer. The
// driver opens a file once for the consecutive records (modules) of that
// file and reads a file cut into modules whole once (range_reader).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "config/lang_def.h"
#include "config/settings_block.h"
#include "platform/progress.h"
#include "results/result_store.h"

// Modes of count_file: they change the empty-line rule, the blank trimming
// and the processed-text dump.
constexpr int kCountModeCompare = 1;
constexpr int kCountModeCount = 2;

// Count every record of the after-change (side 0) or before-change (side 1)
// array. Return 0, or 1 when stopped.
int count_after(platform::Progress& progress);
int count_before(platform::Progress& progress);

// Counts records[0..count) of the side in array order, pumping the progress
// once per record and polling g_stop_flag right after. A record whose range
// is empty or unset, whose buffer cannot be had or whose range cannot be read
// keeps zero counts. Returns 0, or 1 when stopped ("step count STOP" logged).
int stepcnt_run(module_rec* records, int count, platform::Progress& progress, int side);

// The number of bytes read_range reads for the record: the header range with
// [MDCUTFLG] 1, else the main range (end - start + 1, the ends read as signed
// 32-bit offsets). 0 when it is below 1 or both range_start and range_end are
// 0.
std::int64_t record_range_size(const module_rec* rec, const sys_settings* settings);

// Reads the record's range of the file path_join makes of the side and the
// record's path into buffer (record_range_size + 1 bytes at least) and puts a
// NUL after it. Returns 0; -4 when the range is empty or unset; -2 when the
// file cannot be opened; -3 when the read is short.
int read_range(const module_rec* rec, char* buffer, int side);

// Reads the ranges of many records in turn, as read_range does each, for the
// drivers that go through a side's records. The records of one file follow
// each other and share its row text: a file is opened once for all of them,
// and a file that they cut into parts is read whole once and kept, so that
// each further record of it is served from memory instead of a seek and a
// read. A record that covers its whole file is read straight into its
// buffer. The count keeps one file (the next file's records never come back
// to it); the compare, whose rows may take their modules from several files
// in turn, keeps the files_held last used ones up to kHeldBytes in all, so a
// row that returns to a file does not read it whole again.
class range_reader {
 public:
  static constexpr std::int64_t kHeldBytes = 64 << 20;

  explicit range_reader(int files_held = 1) : files_held_(files_held < 1 ? 1 : files_held) {}
  range_reader(const range_reader&) = delete;
  range_reader& operator=(const range_reader&) = delete;
  ~range_reader();

  // read_range of the record: the same buffer contents and the same codes
  // (0, -4, -2, -3) for a file that does not change while it is read.
  int read(const module_rec* rec, char* buffer, int side);

 private:
  struct held_file {
    const char* path = nullptr;
    int side = 0;
    std::unique_ptr<char[]> text;
    long size = 0;
    std::uint64_t last_use = 0;
  };
  void close_file();
  const held_file* find_held(const char* path, int side);
  const held_file* hold_whole_file(const char* path, int side, long start, std::int64_t size);

  int files_held_;
  std::FILE* file_ = nullptr;
  const held_file* current_ = nullptr;  // the held text of path_, or null
  std::vector<held_file> held_;
  std::uint64_t uses_ = 0;
  const char* path_ = nullptr;
  int side_ = 0;
};

// Counts the text of one record in place: writes the record's step counts and
// byte measures, leaves the cleaned text in the buffer and its length in
// *length. A cleaned text that is empty or does not end with a line end of
// [DELIMIT] gets a NUL byte appended (counted in *length); NUL bytes follow
// the cleaned text up to the end of the buffer's original guard bytes. With
// [DBGPATH] set, files counted whole and the count mode, the cleaned text is
// also written below [DBGPATH]. mode: kCountModeCount or kCountModeCompare.
// side: the side whose macro entries the pre-processor pass uses. Returns 0.
int count_file(int side, char* text, int* length, const sys_settings* settings, const lang_def* def,
               module_rec* rec, int mode);

// The passes of count_file before the squeeze, over a text of len bytes in the
// given encoding: fills total_steps, uncounted_lines, empty_steps, pp_lines,
// counted_bytes and comment_bytes of rec and leaves what the passes removed as
// NUL bytes in place (the length does not change). The UTF-16 count runs it
// over a one-byte-per-unit image of its text. Unless actual_lines is null,
// sets *actual_lines to count_lines of the text with its NUL bytes taken out
// when the passes counted it on their way, else to -1. Returns 1 when the
// text began with a UTF-8 byte-order mark (blanked), else 0.
int count_passes(int side, char* text, int len, const sys_settings* settings, const lang_def* def,
                 module_rec* rec, int mode, int encoding, int* actual_lines = nullptr);

// Writes the cleaned text of a record counted whole below [DBGPATH]: the
// record's path under that folder when the path is relative, else its file
// name there; missing folders are made. EF BB BF comes first when bom is 1.
// Nothing is reported when the file cannot be written. Returns 0, or -1 when
// it was not written.
int dump_counted_text(const char* dbgpath, const char* record_path, const char* text, int length, int bom);
