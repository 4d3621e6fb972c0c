// The count driver, the reading of a record's byte range, the counting
// passes of one text and the processed-text dump.
#include "engine/count/step_count.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "config/log_file.h"
#include "config/path_join.h"
#include "config/text_utils.h"
#include "engine/count/comment_scan.h"
#include "engine/count/line_passes.h"
#include "engine/count/multi_statement.h"
#include "engine/count/nocount_scan.h"
#include "engine/count/preprocessor.h"
#include "engine/count/progress_label.h"
#include "engine/count/scan_tables.h"
#include "engine/count/stop_flag.h"
#include "engine/count/text_encoding.h"
#include "engine/count/utf_step_count.h"
#include "platform/file_io.h"

namespace {

constexpr int kGuardBytes = 5;

// True when the text ends with a line end of the code (CR LF for code 0, CR
// for code 1, LF for codes 2 and 3).
bool ends_with_line_end(const char* text, int length, int code) {
  switch (code) {
    case 0:
      return length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n';
    case 1:
      return length >= 1 && text[length - 1] == '\r';
    case 2:
    case 3:
      return length >= 1 && text[length - 1] == '\n';
    default:
      return false;
  }
}

// The blank trimming after the clean-up passes: mode 0 removes every blank
// outside strings, another mode the trailing blanks, -1 none.
int final_trim_mode(const sys_settings* s, int mode) {
  if (mode == kCountModeCount) return s->noneflg == 1 ? 2 : -1;
  if (s->cmpnoflg == 1) return 0;
  return s->noneflg == 1 ? 1 : -1;
}

// The start offset of the range read_range reads.
long range_start_of(const module_rec* rec, const sys_settings* s) {
  return static_cast<std::int32_t>(s->mdcutflg == 1 ? rec->alt_range_start : rec->range_start);
}

// One seek and one read of size bytes at start into buffer, NUL after them:
// 0, or -3 when the read is short.
int read_at(std::FILE* f, long start, std::int64_t size, char* buffer) {
  std::size_t got = 0;
  if (std::fseek(f, start, SEEK_SET) == 0) got = std::fread(buffer, 1, static_cast<std::size_t>(size), f);
  if (got != static_cast<std::size_t>(size)) return -3;
  buffer[size] = '\0';
  return 0;
}

std::FILE* open_record_file(const module_rec* rec, int side) {
  char path[kPathSize];
  path_join(side, rec->path, path, 0);
  std::FILE* f = platform::open_file(path, "rb");
  // Each read goes straight into its buffer, without a stream buffer between.
  if (f != nullptr) std::setvbuf(f, nullptr, _IONBF, 0);
  return f;
}

// The buffer the count reads each record's text into, kept from record to
// record: most records are a few hundred bytes, and a fresh allocation for
// each costs as much as counting a short one. A buffer grown for a very large
// file is let go afterwards rather than kept for the rest of the run.
class record_buffer {
 public:
  // Room for size bytes and the guard bytes, or null when it cannot be had.
  char* room_for(std::int64_t size) {
    const std::size_t need = static_cast<std::size_t>(size) + kGuardBytes;
    if (need > capacity_) {
      text_.reset();
      capacity_ = 0;
      text_.reset(new (std::nothrow) char[need]);
      if (!text_) return nullptr;
      capacity_ = need;
    }
    return text_.get();
  }
  void trim() {
    if (capacity_ > kKeptBytes) {
      text_.reset();
      capacity_ = 0;
    }
  }

 private:
  static constexpr std::size_t kKeptBytes = 4 << 20;
  std::unique_ptr<char[]> text_;
  std::size_t capacity_ = 0;
};

// Counts one record: reads its range, runs the passes and the
// multi-statement count. Failures leave the record's counts at zero.
void count_record(module_rec* rec, int side, const sys_settings* s, range_reader& reader, record_buffer& buffer) {
  const std::int64_t size = record_range_size(rec, s);
  if (size < 1) {
    log_write("step count data size Error", rec->path, rec->module_name);
    return;
  }
  // The passes measure texts in int; a larger range cannot be held.
  char* text = size <= INT_MAX - 2 * kGuardBytes ? buffer.room_for(size) : nullptr;
  if (text == nullptr) {
    log_write("step count malloc Error", rec->path, rec->module_name);
    return;
  }
  const int idx = rec->lang_index;
  if (reader.read(rec, text, side) != 0 || idx < 0 || idx >= kMaxLangDefs) {
    buffer.trim();
    return;
  }
  std::memset(text + size, 0, kGuardBytes);
  lang_def* def = &g_lang_defs[idx];
  if (rec->is_utf16 == 1) {
    swap_utf16_bytes(text, static_cast<std::size_t>(size), rec->text_encoding);
    int units = static_cast<int>(size / 2);
    // The buffer comes from new[], so it is aligned for 16-bit units.
    auto* wide = reinterpret_cast<char16_t*>(text);
    utf_count_file(side, wide, &units, s, def, rec, kCountModeCount);
    if (s->multflg == 1)
      multistmt_adjust(rec, utf_count_multistmt(wide, units, def, s->delimit, s->cmtmlflg, s->dlnonflg),
                       s->dlnonflg);
  } else {
    int length = static_cast<int>(size);
    count_file(side, text, &length, s, def, rec, kCountModeCount);
    if (s->multflg == 1)
      multistmt_adjust(
          rec, count_multistmt(text, length, def, s->delimit, s->cmtmlflg, s->dlnonflg, rec->text_encoding),
          s->dlnonflg);
  }
  buffer.trim();
}

}  // namespace

int count_after(platform::Progress& progress) { return stepcnt_run(g_after_records, g_after_count, progress, 0); }

int count_before(platform::Progress& progress) {
  return stepcnt_run(g_before_records, g_before_count, progress, 1);
}

int stepcnt_run(module_rec* records, int count, platform::Progress& progress, int side) {
  const sys_settings* s = &g_sys_settings;
  range_reader reader;
  record_buffer buffer;
  count_detail::numbered_labels labels(s->lcntknd == 1 ? "Module" : "File");
  // No definition changes during the run: each is checked once.
  const scan_tables_run run;
  progress.set_range(0, count);
  for (int i = 0; i < count; ++i) {
    progress.pump();
    if (g_stop_flag == 1) {
      log_write("step count STOP", nullptr, nullptr);
      return 1;
    }
    progress.set_position(i);
    progress.set_label(labels.label(i + 1));
    count_record(&records[i], side, s, reader, buffer);
  }
  return 0;
}

std::int64_t record_range_size(const module_rec* rec, const sys_settings* settings) {
  // A record whose range was never set; a first stretch of one byte (range
  // 0 to 0 and its length 1) is read like any other.
  if (rec->range_start == 0 && rec->range_end == 0 && rec->range_length == 0) return 0;
  const bool header = settings->mdcutflg == 1;
  // An end of -1 marks the record of an empty file.
  const std::int64_t start = static_cast<std::int32_t>(header ? rec->alt_range_start : rec->range_start);
  const std::int64_t end = static_cast<std::int32_t>(header ? rec->alt_range_end : rec->range_end);
  const std::int64_t size = end - start + 1;
  return size < 1 ? 0 : size;
}

range_reader::~range_reader() { close_file(); }

void range_reader::close_file() {
  if (file_ != nullptr) platform::close_file(file_);
  file_ = nullptr;
}

const range_reader::held_file* range_reader::find_held(const char* path, int side) {
  for (held_file& h : held_) {
    if (h.path == path && h.side == side) {
      h.last_use = ++uses_;
      return &h;
    }
  }
  return nullptr;
}

int range_reader::read(const module_rec* rec, char* buffer, int side) {
  const sys_settings* s = &g_sys_settings;
  const std::int64_t size = record_range_size(rec, s);
  if (size < 1) return -4;
  const long start = range_start_of(rec, s);
  if (path_ == nullptr || rec->path != path_ || side != side_) {
    close_file();
    path_ = nullptr;
    current_ = find_held(rec->path, side);
    if (current_ == nullptr) {
      file_ = open_record_file(rec, side);
      if (file_ == nullptr) return -2;
      current_ = hold_whole_file(rec->path, side, start, size);
    }
    path_ = rec->path;
    side_ = side;
  }
  if (current_ != nullptr) {
    // What a seek and a read of the file would give: a range that does not
    // lie wholly inside the file is a short read.
    if (start < 0 || start + size > current_->size) return -3;
    std::memcpy(buffer, current_->text.get() + start, static_cast<std::size_t>(size));
    buffer[size] = '\0';
    return 0;
  }
  return read_at(file_, start, size, buffer);
}

const range_reader::held_file* range_reader::hold_whole_file(const char* path, int side, long start,
                                                             std::int64_t size) {
  // A range that covers the whole file (a file counted whole) goes straight
  // into its buffer; a text too large for the passes is never held.
  if (std::fseek(file_, 0, SEEK_END) != 0) return nullptr;
  const long file_length = std::ftell(file_);
  if (file_length < 1 || file_length > INT_MAX - 2 * kGuardBytes) return nullptr;
  if (start == 0 && size >= file_length) return nullptr;
  // Make room first: the least recently used files go, down to the number
  // and the bytes the reader may keep (a file larger than the byte budget is
  // still kept alone, as one file always is).
  std::int64_t bytes = file_length;
  for (const held_file& h : held_) bytes += h.size;
  while (!held_.empty() && (static_cast<int>(held_.size()) >= files_held_ || bytes > kHeldBytes)) {
    auto oldest = std::min_element(held_.begin(), held_.end(),
                                   [](const held_file& x, const held_file& y) { return x.last_use < y.last_use; });
    bytes -= oldest->size;
    held_.erase(oldest);
  }
  std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<std::size_t>(file_length)]);
  if (!text) return nullptr;
  if (std::fseek(file_, 0, SEEK_SET) != 0 ||
      std::fread(text.get(), 1, static_cast<std::size_t>(file_length), file_) != static_cast<std::size_t>(file_length))
    return nullptr;
  close_file();
  held_file& h = held_.emplace_back();
  h.path = path;
  h.side = side;
  h.text = std::move(text);
  h.size = file_length;
  h.last_use = ++uses_;
  return &h;
}

int read_range(const module_rec* rec, char* buffer, int side) {
  const std::int64_t size = record_range_size(rec, &g_sys_settings);
  if (size < 1) return -4;
  std::FILE* f = open_record_file(rec, side);
  if (f == nullptr) return -2;
  const int result = read_at(f, range_start_of(rec, &g_sys_settings), size, buffer);
  platform::close_file(f);
  return result;
}

int count_passes(int side, char* text, int len, const sys_settings* s, const lang_def* def, module_rec* rec,
                 int mode, int encoding, int* actual_lines) {
  if (actual_lines != nullptr) *actual_lines = -1;
  const int code = s->delimit;
  const int eof = s->eofflg;
  const int nesting = s->cmtmlflg;
  // The definition cannot change while its text is counted.
  const scan_tables_pin pin(def);

  const int bom = strip_utf8_bom(text);
  const bom_columns columns(text, bom == 1 ? 3 : 0);
  normalize_cr_to_lf(text, len, code);

  const int blank_rule = (s->noneflg == 1 || (mode != kCountModeCount && s->cmpnoflg == 1)) ? 1 : 0;
  const bool all_count = def->allcount == 1 || s->allcount == 1;
  if (nocount_may_strip(def) || all_count) {
    const int before = count_lines(text, len, code, eof);
    int removed = strip_nocount(text, len, def, code, nesting, encoding);
    if (all_count) {
      if (s->noneflg == 1) trim_line_blanks(text, len, def, code, encoding, mode);
      removed += remove_blank_lines(text, len, code);
    }
    rec->removed_bytes = removed;
    rec->counted_bytes = len - removed;
    rec->total_steps = count_lines(text, len, code, eof);
    rec->uncounted_lines = before - rec->total_steps;
    rec->empty_steps = count_empty_lines(text, len, code, encoding, blank_rule);
  } else {
    // Nothing can change the text before its steps are counted: the walk
    // that counts the empty lines counts them all.
    int lines = 0;
    rec->empty_steps = count_empty_lines(text, len, code, encoding, blank_rule, eof, &lines);
    rec->removed_bytes = 0;
    rec->counted_bytes = len;
    rec->total_steps = lines;
    rec->uncounted_lines = 0;
  }

  if (def->nonum == 1) blank_line_numbers(text, len, def, code);
  rec->pp_lines = (def->prepro_count > 0 && s->preproct == 0)
                      ? pp_strip(side, text, len, def, code, nesting, encoding, kPpFillCount)
                      : 0;
  rec->comment_bytes =
      (def->cmtcount == 0 && s->cmtcount == 0) ? measure_comments(text, len, def, code, nesting, encoding) : 0;
  blank_delstr(text, len, def, code, encoding);
  blank_fixed_columns(text, len, def, code);
  const int trim = final_trim_mode(s, mode);
  if (trim >= 0) trim_line_blanks(text, len, def, code, encoding, trim);
  if (def->spccount == 0) {
    // Blanks inside a string literal are never trimmed: a line of blanks
    // inside one (a multi-line string's blank line) stays and is code. The
    // blank rule took it for an empty line; it is counted once, as code.
    int kept_empty = 0;
    int kept_lines = 0;
    remove_blank_lines(text, len, code, encoding, blank_rule == 1 ? &kept_empty : nullptr, &kept_lines);
    rec->empty_steps -= kept_empty;
    // A line end of one byte is counted alike with the NUL bytes in the
    // text or taken out; a CR LF may close up around them.
    if (actual_lines != nullptr && code >= 1 && code <= 3)
      *actual_lines = kept_lines + unended_last_line(text, len, code, eof);
  }
  return bom;
}

int count_file(int side, char* text, int* length, const sys_settings* s, const lang_def* def, module_rec* rec,
               int mode) {
  const int code = s->delimit;
  const int eof = s->eofflg;
  const int original = *length;
  int len = original;
  int actual_lines = -1;
  const int bom = count_passes(side, text, len, s, def, rec, mode, rec->text_encoding, &actual_lines);
  squeeze_nuls(text, &len);
  rec->code_bytes = len;
  rec->actual_steps = actual_lines >= 0 ? actual_lines : count_lines(text, len, code, eof);
  // With [SPCCOUNT] the lines left blank stay and count as actual steps; the
  // lines that were empty to begin with stay empty steps, so that no line is
  // counted twice (and comment steps never come out negative).
  if (def->spccount == 1) rec->actual_steps = std::max(0, rec->actual_steps - rec->empty_steps);

  if (s->dbgpath[0] != '\0' && s->lcntknd == 0 && mode == kCountModeCount)
    dump_counted_text(s->dbgpath, rec->path, text, len, bom);

  // The line comparison reads the text line by line: an unterminated last
  // line (or an empty text) gets a NUL byte as its end.
  if (len == 0 || !ends_with_line_end(text, len, code)) text[len++] = '\0';
  std::memset(text + len, 0, static_cast<std::size_t>(original + kGuardBytes - len));
  *length = len;
  return 0;
}

int dump_counted_text(const char* dbgpath, const char* record_path, const char* text, int length, int bom) {
  if (record_path == nullptr) record_path = "";
  char name[kPathSize];
  // An absolute path keeps only its file name below the dump folder.
  const char* tail = record_path;
  if (record_path[0] == platform::kPathSeparator) {
    const char* sep = std::strrchr(record_path, platform::kPathSeparator);
    tail = sep + 1;
  }
  const std::size_t head_len = std::strlen(dbgpath);
  const std::size_t tail_len = std::strlen(tail);
  if (head_len + 1 + tail_len >= sizeof name) return -1;
  std::memcpy(name, dbgpath, head_len);
  name[head_len] = platform::kPathSeparator;
  std::memcpy(name + head_len + 1, tail, tail_len + 1);

  char folder[kPathSize];
  path_folder_part(name, folder);
  if (folder[0] != '\0' && !platform::folder_exists(folder) && platform::make_folders(folder) != 0) return -1;
  std::FILE* f = platform::open_file(name, "wb");
  if (f == nullptr) return -1;
  bool ok = true;
  if (bom == 1) ok = std::fwrite("\xEF\xBB\xBF", 1, 3, f) == 3;
  if (ok && length > 0) ok = std::fwrite(text, 1, static_cast<std::size_t>(length), f) == static_cast<std::size_t>(length);
  if (platform::close_file(f) != 0) ok = false;
  return ok ? 0 : -1;
}
