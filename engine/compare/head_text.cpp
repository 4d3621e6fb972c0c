// Module heads read again from their files, cleaned, compared by their
// parameter lists and turned into names. See head_text.h.
#include "engine/compare/head_text.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "config/fixed_text.h"
#include "config/lang_def.h"
#include "config/log_file.h"
#include "config/path_join.h"
#include "config/settings_block.h"
#include "config/text_utils.h"
#include "engine/compare/compare_index.h"
#include "engine/count/line_passes.h"
#include "engine/count/text_encoding.h"
#include "engine/count/utf_members.h"
#include "platform/codepage.h"
#include "platform/file_io.h"

namespace {

// NUL bytes after a head text: the cleaning passes may look a few bytes
// beyond the text's end.
constexpr int kGuardBytes = 8;
// Room of a record's module_name buffer in bytes; it caps the names that cmp_param_check and
// modpara_get write into it.
constexpr int kNameSize = static_cast<int>(sizeof(module_rec{}.module_name));

// Stands in for a record whose language index names no loaded definition:
// no comments, no strings.
const lang_def kNoLanguage{};

// A head as read; a UTF-16 head, once cleaned, holds its units in `units`
// (machine order) and is compared in units.
struct head_text {
  // The head's bytes followed by kGuardBytes NULs; after byte cleaning, the text occupies only the
  // first `length` bytes.
  std::unique_ptr<char[]> bytes;
  // Byte count of the text; squeeze_nuls receives it by pointer and may lower it.
  int length = 0;
  // Set only by clean_utf16_head; when true, `units` holds the cleaned text and `bytes` is no
  // longer read.
  bool wide = false;
  std::u16string units;
};

// Only the guard bytes are zeroed; the head bytes are left for the read to fill. On allocation
// failure the head keeps its old length and a null buffer.
bool allocate(head_text* head, int length) {
  head->bytes.reset(new (std::nothrow) char[static_cast<std::size_t>(length) + kGuardBytes]);
  if (!head->bytes) return false;
  std::memset(head->bytes.get() + length, 0, kGuardBytes);
  head->length = length;
  return true;
}

// Reads the record's head from the file of the side. Returns 0, -1 when no
// memory could be had, -2 when the file does not open, -3 when the range
// lies beyond the file's end or the read is short. A range that the file
// cannot hold is refused before any memory is asked for.
int read_head(const module_rec* rec, int side, head_text* head) {
  char path[kPathSize];
  path_join(side, rec->path, path, 0);
  // The size is taken first so that an out-of-range head is refused without allocating; a negative
  // size is reported as -2.
  const long long size = platform::file_size_of(path);
  if (size < 0) return -2;
  const long long start = rec->range_start;
  const long long length = rec->range_length;
  // Example: a 100-byte file with range_start 90 and range_length 20 ends at 110 > 100 and gives
  // -3; the second test keeps length plus the guard bytes within int.
  if (start + length > size || length > 0x7FFFFFFF - kGuardBytes) return -3;
  if (!allocate(head, static_cast<int>(length))) return -1;
  // The file is opened again here, so a failure between the size query and the read still gives -2
  // or -3.
  return read_file_range(path, head->bytes.get(), start, static_cast<int>(length));
}

// Cleans a UTF-16 head in units: the byte passes run over the unit image
// (unit_pass), what they blank becomes zero units, line ends too, and the
// units left are kept in order.
void clean_utf16_head(head_text* head, int byte_order, const sys_settings* settings, const lang_def* def) {
  char* bytes = head->bytes.get();
  // Puts the bytes into machine order before they are copied as units.
  swap_utf16_bytes(bytes, static_cast<std::size_t>(head->length), byte_order);
  // An odd trailing byte is dropped by the halving.
  const int units = head->length / 2;
  std::u16string text(static_cast<std::size_t>(units), u'\0');
  std::memcpy(text.data(), bytes, static_cast<std::size_t>(units) * 2);
  utf_strip_bom(text.data(), units);
  const int code = settings->delimit;
  utf_normalize_cr_to_lf(text.data(), units, code);
  // The lambda runs the comment pass before the blank trim, the same order as the byte path of
  // clean_head, over the image that unit_pass hands it.
  unit_pass(def, text.data(), units, [&](char* image) {
    measure_comments(image, units, def, code, settings->cmtmlflg, count_detail::kUnitImageEncoding);
    return trim_line_blanks(image, units, def, code, count_detail::kUnitImageEncoding, 1);
  });
  utf_split_lines(text.data(), units);
  // Removing every zero unit joins the lines without a separator and drops whatever the passes
  // blanked; the text may shrink to empty.
  std::erase(text, u'\0');
  head->units = std::move(text);
  head->wide = true;
}

// Removes the head's comments and trailing blanks and joins its lines
// without a separator. rec gives the text's encoding, def the language.
void clean_head(head_text* head, const module_rec* rec, const sys_settings* settings, const lang_def* def) {
  // The passes then see a language with no comments or strings.
  if (def == nullptr) def = &kNoLanguage;
  // For a UTF-16 record, text_encoding is passed on as the byte order rather than as a byte
  // encoding.
  if (rec->is_utf16 != 0) {
    clean_utf16_head(head, rec->text_encoding, settings, def);
    return;
  }
  const int encoding = rec->text_encoding;
  char* text = head->bytes.get();
  const int code = settings->delimit;
  // Line ends are normalised before comments are measured, and split_lines turns them into NULs
  // only after trimming; squeeze_nuls then removes the NULs and may shorten length.
  normalize_cr_to_lf(text, head->length, code);
  measure_comments(text, head->length, def, code, settings->cmtmlflg, encoding);
  trim_line_blanks(text, head->length, def, code, encoding, 1);
  split_lines(text, head->length);
  squeeze_nuls(text, &head->length);
}

// The cleaned head in the internal encoding.
std::string head_name(const head_text& head, const module_rec* rec, const DEdEvar& conv) {
  // A wide head goes straight from its units to the internal encoding.
  if (head.wide)
    return platform::utf16_to_cp932(reinterpret_cast<const unsigned char*>(head.units.data()),
                                    head.units.size(), false);
  const std::string_view text(head.bytes.get(), static_cast<std::size_t>(head.length));
  // Byte heads are converted by their record's encoding; any other encoding is taken as already
  // internal and copied unchanged.
  switch (rec->text_encoding) {
    case kEncodingUtf8:
      return platform::utf8_to_cp932(text);
    case kEncodingEuc:
      return conv.EucToSJis(text);
    case kEncodingJis:
      return conv.JisToSJis(text);
    default:
      return std::string(text);
  }
}

// The cleaned head as UTF-16 units: a byte head is widened from its text in
// the internal encoding.
std::u16string head_units(const head_text& head, const module_rec* rec, const DEdEvar& conv) {
  if (head.wide) return head.units;
  // Goes through head_name, so a UTF-8, EUC or JIS head reaches UTF-16 by way of the internal
  // encoding.
  return platform::cp932_to_utf16(head_name(head, rec, conv));
}

const sys_settings* settings_or_global(const sys_settings* settings) {
  // A null settings block falls back to the global one.
  return settings ? settings : &g_sys_settings;
}

void note_rename(const module_rec* rec) {
  // The active comparison index, when one is set, is told of the new name.
  if (cmp_detail::g_active_index != nullptr) cmp_detail::g_active_index->name_changed(rec);
}

}  // namespace

int read_file_range(const char* path, char* buffer, long long start, int length) {
  std::FILE* f = platform::open_file(path, "rb");
  if (f == nullptr) return -2;
  int result = 0;
  // A zero or negative length opens and closes the file and returns 0 without reading.
  if (length > 0) {
    // A negative start gives -3 instead of a seek.
    if (start < 0 || std::fseek(f, static_cast<long>(start), SEEK_SET) != 0) {
      result = -3;
    } else if (std::fread(buffer, 1, static_cast<std::size_t>(length), f) != static_cast<std::size_t>(length)) {
      result = -3;
    }
  }
  // Reached on every path after a successful open, so the file is always closed.
  platform::close_file(f);
  return result;
}

namespace {

// Shared by the byte and unit versions; line ends become zeros in place and the length does not
// change, so callers squeeze or erase afterwards.
template <class U>
void zero_line_ends(U* text, int length) {
  for (int i = 0; i < length; ++i)
    if (text[i] == U('\r') || text[i] == U('\n')) text[i] = U(0);
}

}  // namespace

int split_lines(char* text, int length) {
  zero_line_ends(text, length);
  return 0;
}

int utf_split_lines(char16_t* text, int length) {
  zero_line_ends(text, length);
  return 0;
}

int collapse_blanks(const char* text, char* out, int size) {
  // With no room nothing is written, not even the NUL.
  if (size < 1) return 0;
  out[0] = '\0';
  if (text == nullptr) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  // The trims below drop every byte below 0x21 at either end, control bytes as well as spaces.
  std::size_t end = std::strlen(text);
  std::size_t begin = 0;
  while (begin < end && p[begin] < 0x21) ++begin;
  while (end > begin && p[end - 1] < 0x21) --end;
  int n = 0;
  // Stops once size - 1 bytes are out. Example: with size 5 and the text "abc" followed by a
  // double-byte character, n is 3, the pair would need n + 2 = 5 > 4, so out is "abc".
  for (std::size_t i = begin; i < end && n < size - 1; ++i) {
    if (p[i] < 0x21) {
      if (p[i - 1] < 0x21) continue;  // i > begin here: the first byte is no blank
      // Only the first blank of a run writes a space; the rest of the run is skipped.
      out[n++] = ' ';
    } else if (platform::is_cp932_lead(p[i]) && i + 1 < end) {
      // A double-byte character is kept whole or, at the cut, left out.
      if (n + 2 > size - 1) break;
      out[n++] = static_cast<char>(p[i]);
      out[n++] = static_cast<char>(p[++i]);
    } else {
      // Also reached by a lead byte that is the last byte of the trimmed text, which is then
      // copied alone.
      out[n++] = static_cast<char>(p[i]);
    }
  }
  // n never exceeds size - 1, so the NUL always fits.
  out[n] = '\0';
  return 0;
}

int extract_param_list(const char* text, int length, char* out, int* out_length) {
  int n = 0;
  // A non-positive length searches nothing and leaves out empty.
  const void* open = length > 0 ? std::memchr(text, '(', static_cast<std::size_t>(length)) : nullptr;
  if (open != nullptr) {
    // Copies from one past the first '(' to the end, so the closing ')' and anything after it
    // count too. Example: "f(int a, char b)" gives "inta,charb)", length 11.
    for (int i = static_cast<int>(static_cast<const char*>(open) - text) + 1; i < length; ++i)
      if (static_cast<unsigned char>(text[i]) > 0x20) out[n++] = text[i];
  }
  // Written even when nothing was copied.
  out[n] = '\0';
  *out_length = n;
  return 0;
}

int paradt_chk(const char* head_a, const char* head_b, int length_a, int length_b) {
  // Negative lengths count as empty heads.
  if (length_a < 0) length_a = 0;
  if (length_b < 0) length_b = 0;
  // length + 1 is the most extract_param_list can write: at most length - 1 bytes after the '('
  // and a NUL.
  std::unique_ptr<char[]> a(new (std::nothrow) char[static_cast<std::size_t>(length_a) + 1]);
  if (!a) {
    log_write("make compare table parameter check malloc Error 4", "paradt_chk", "after_data");
    return -2;
  }
  std::unique_ptr<char[]> b(new (std::nothrow) char[static_cast<std::size_t>(length_b) + 1]);
  if (!b) {
    log_write("make compare table parameter check malloc Error 5", "paradt_chk", "before_data");
    return -3;
  }
  int na = 0;
  int nb = 0;
  extract_param_list(head_a, length_a, a.get(), &na);
  extract_param_list(head_b, length_b, b.get(), &nb);
  // Unequal lengths differ without comparing bytes; two empty parts compare equal.
  if (na != nb) return 1;
  return std::memcmp(a.get(), b.get(), static_cast<std::size_t>(na)) == 0 ? 0 : 1;
}

int utf_extract_param_list(const char16_t* text, int length, char16_t* out, int* out_length) {
  int n = 0;
  int i = 0;
  while (i < length && text[i] != u'(') ++i;
  for (++i; i < length; ++i)
    if (text[i] > 0x20) out[n++] = text[i];
  // Every non-ASCII unit passes the > 0x20 test and is kept.
  out[n] = 0;
  *out_length = n;
  return 0;
}

int utf_paradt_chk(const char16_t* head_a, const char16_t* head_b, int length_a, int length_b) {
  if (length_a < 0) length_a = 0;
  if (length_b < 0) length_b = 0;
  std::unique_ptr<char16_t[]> a(new (std::nothrow) char16_t[static_cast<std::size_t>(length_a) + 1]);
  if (!a) {
    log_write("make compare table parameter check malloc Error 1", "utf_paradt_chk", "after_data");
    return -2;
  }
  std::unique_ptr<char16_t[]> b(new (std::nothrow) char16_t[static_cast<std::size_t>(length_b) + 1]);
  if (!b) {
    log_write("make compare table parameter check malloc Error 2", "utf_paradt_chk", "before_data");
    return -3;
  }
  int na = 0;
  int nb = 0;
  utf_extract_param_list(head_a, length_a, a.get(), &na);
  utf_extract_param_list(head_b, length_b, b.get(), &nb);
  if (na != nb) return 1;
  // Units are compared as raw bytes, two per unit; only equality matters.
  return std::memcmp(a.get(), b.get(), static_cast<std::size_t>(na) * 2) == 0 ? 0 : 1;
}

int cmp_param_check(module_rec* after, module_rec** list, int count, int* out_index,
                    const sys_settings* settings, const lang_def* def, const DEdEvar& conv) {
  // Set before any early return, so every exit leaves -1 unless a candidate is kept.
  if (out_index != nullptr) *out_index = -1;
  // An empty list returns without reading the after head.
  if (count <= 0) return 0;
  settings = settings_or_global(settings);

  head_text after_head;
  // Side 0 is the after file; side 1, below, is the before file.
  const int read = read_head(after, 0, &after_head);
  // Both failures end the check with nothing kept; only the logged message tells a memory failure
  // from a file failure.
  if (read == -1) {
    log_write("make compare table parameter check malloc Error 1", after->path, after->module_name);
    return 0;
  }
  if (read != 0) {
    log_write("make compare table parameter check malloc Error 2", after->path, after->module_name);
    return 0;
  }
  // Candidates are cleaned with the same def, the after record's language.
  clean_head(&after_head, after, settings, def);

  int kept = 0;
  for (int c = 0; c < count; ++c) {
    module_rec* candidate = list[c];
    head_text head;
    const int r = read_head(candidate, 1, &head);
    if (r == -1) {
      log_write("make compare table parameter check malloc Error 3", candidate->path, candidate->module_name);
      // Only a memory failure is logged; a candidate whose head cannot be read is dropped
      // silently.
      continue;
    }
    if (r != 0) continue;
    clean_head(&head, candidate, settings, def);
    // When either head is UTF-16, both are compared in units, the byte one widened through the
    // internal encoding.
    if (after_head.wide || head.wide) {
      const std::u16string a = head_units(after_head, after, conv);
      const std::u16string b = head_units(head, candidate, conv);
      if (utf_paradt_chk(a.c_str(), b.c_str(), static_cast<int>(a.size()), static_cast<int>(b.size())) != 0)
        continue;
    } else if (paradt_chk(after_head.bytes.get(), head.bytes.get(), after_head.length, head.length) != 0) {
      continue;
    }
    // Compacts list in place: kept never passes c, so no unread candidate is overwritten; slots
    // from kept on keep their old pointers.
    list[kept++] = candidate;
    // Updated for each kept candidate, so it ends as the last one's position in the list as
    // handed.
    if (out_index != nullptr) *out_index = c;
  }

  // With none or several kept, no name changes.
  if (kept == 1) {
    const std::string name = head_name(after_head, after, conv);
    // The after head's internal-encoding text, blanks collapsed, replaces the after record's name
    // and is then copied into the kept candidate's name.
    collapse_blanks(name.c_str(), after->module_name, kNameSize);
    copy_cut(list[0]->module_name, after->module_name);
    // Both records' new names are reported to the active index.
    note_rename(after);
    note_rename(list[0]);
  }
  return kept;
}

int modpara_get(module_rec* rec, int side, const sys_settings* settings, const lang_def* def,
                const DEdEvar& conv, int size) {
  // The size is capped by the module_name buffer; below 1 nothing is written.
  if (size > kNameSize) size = kNameSize;
  if (size < 1) return 0;
  head_text head;
  const int read = read_head(rec, side, &head);
  // Any read failure logs, keeps the old name and still returns 0.
  if (read != 0) {
    const char* message = read == -1 ? "make compare table parameter check malloc Error 6"
                                     : "make compare table parameter check malloc Error 7";
    log_write(message, "modpara_get", rec->module_name);
    return 0;
  }
  clean_head(&head, rec, settings_or_global(settings), def);
  const std::string name = head_name(head, rec, conv);
  // name is a separate string, so writing into module_name does not overwrite the source.
  collapse_blanks(name.c_str(), rec->module_name, size);
  note_rename(rec);
  return 0;
}

int modpara_get2(const module_rec* rec, int side, const sys_settings* settings, const lang_def* def,
                 const DEdEvar& conv, int size, char* out) {
  if (size < 1) return 0;
  // Only names of 254 bytes or more are read again from the file; shorter ones are copied, cut to
  // size.
  if (std::strlen(rec->module_name) < 254) {
    copy_cut(out, static_cast<std::size_t>(size), rec->module_name);
    return 0;
  }
  head_text head;
  const int read = read_head(rec, side, &head);
  if (read != 0) {
    const char* message = read == -1 ? "make compare table parameter check malloc Error 6"
                                     : "make compare table parameter check malloc Error 7";
    log_write(message, "modpara_get2", rec->module_name);
    // A head that cannot be read falls back to the record's module_name.
    copy_cut(out, static_cast<std::size_t>(size), rec->module_name);
    return 0;
  }
  clean_head(&head, rec, settings_or_global(settings), def);
  const std::string name = head_name(head, rec, conv);
  // The head is cleaned with the record's own settings and language, as in modpara_get.
  collapse_blanks(name.c_str(), out, size);
  return 0;
}
