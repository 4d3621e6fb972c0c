// The keyword search: the word loop over g_keyword, the record loop with its
// range reads and keyword conversions, and the per-text counts in bytes and
// in UTF-16 units.
#include "engine/count/keyword_search.h"

#include "engine/count/step_count.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "config/byte_class.h"
#include "config/keyword_state.h"
#include "config/path_join.h"
#include "config/text_utils.h"
#include "engine/count/comment_scan.h"
#include "engine/count/line_passes.h"
#include "engine/count/nocount_scan.h"
#include "engine/count/preprocessor.h"
#include "engine/count/stop_flag.h"
#include "engine/count/text_encoding.h"
#include "engine/count/utf_members.h"
#include "engine/count/utf_step_count.h"
#include "platform/codepage.h"
#include "platform/file_io.h"

namespace {

// Zero units after a UTF-16 text: the matchers stop at the first one, and the
// whole-word test reads the unit after a match.
constexpr int kUtfGuardUnits = 3;

// One record to search: its side and the step of the progress bar it
// belongs to (a comparison row holds two records).
struct SearchItem {
  module_rec* rec;
  int side;
  int step;
};

// The keyword as it is written in a file of the encoding.
std::string keyword_in_encoding(const char* word, int encoding, const DEdEvar& converter) {
  switch (encoding) {
    case kEncodingUtf8:
      return platform::cp932_to_utf8(word);
    case kEncodingEuc:
      return converter.SJisToEuc(word);
    case kEncodingJis:
      return converter.SJisToJis(word);
    default:
      return word;
  }
}

const lang_def* definition_of(const module_rec& rec) {
  if (rec.lang_index < 0 || rec.lang_index >= kMaxLangDefs) return nullptr;
  return &g_lang_defs[rec.lang_index];
}

// Searches one record for the word of every slot in use and adds the counts
// to its hits. first_word says whether this is the first word of the search
// text, which sets the hits of an "And" search.
void search_record(module_rec& rec, int side, const DEdEvar& converter, bool first_word) {
  const std::int64_t size = record_range_size(&rec, &g_sys_settings);
  if (size < 1) return;
  if (size > INT32_MAX - 5) return;

  std::unique_ptr<char[]> text(new (std::nothrow) char[size + 5]);
  if (!text) return;
  if (read_range(&rec, text.get(), side) != 0) return;
  std::memset(text.get() + size, 0, 5);

  // A UTF-16 record is searched in units of machine order; the count cleans
  // the text in place, so each slot gets a fresh copy as the bytes do below.
  const bool utf16 = rec.is_utf16 == 1;
  const int units = static_cast<int>(size / 2);
  std::vector<char16_t> original;
  std::vector<char16_t> unit_text;
  if (utf16) {
    swap_utf16_bytes(text.get(), static_cast<std::size_t>(size), rec.text_encoding);
    try {
      original.assign(static_cast<std::size_t>(units) + kUtfGuardUnits, char16_t{0});
      unit_text.reserve(original.size());
    } catch (const std::bad_alloc&) {
      return;
    }
    std::memcpy(original.data(), text.get(), static_cast<std::size_t>(units) * 2);
  }

  const lang_def* def = definition_of(rec);
  for (int s = 0; s < g_keyword_slot_count && s < kKeywordSlots; ++s) {
    int found = 0;
    if (utf16) {
      unit_text = original;
      utf_keyword_count(side, unit_text.data(), units, &g_sys_settings, def, g_keyword_slots[s], &found);
    } else {
      const std::string word = keyword_in_encoding(g_keyword_slots[s], rec.text_encoding, converter);
      keyword_count(side, text.get(), static_cast<int>(size), &g_sys_settings, def, word.c_str(), &found,
                    rec.text_encoding);
    }
    if (g_sys_settings.andsch != 1) {
      rec.search_hits[s] += found;
    } else if (first_word) {
      rec.search_hits[s] = found > 0 ? 1 : 0;
    } else if (found == 0) {
      rec.search_hits[s] = 0;
    }
  }
}

// The word loop over the items; steps is the progress bar's maximum.
int search_items(const std::vector<SearchItem>& items, int steps, platform::Progress& progress,
                 const DEdEvar& converter) {
  for (const SearchItem& item : items)
    for (int s = 0; s < g_keyword_slot_count && s < kKeywordSlots; ++s) item.rec->search_hits[s] = 0;

  const char* label_format =
      g_sys_settings.lcntknd == 1 ? "Module\nNo.%6d Analyzing" : "File\nNo.%6d Analyzing";
  char label[64];
  const int text_length = static_cast<int>(std::strlen(g_keyword));
  bool first_word = true;
  for (int pos = 0; pos < text_length && g_stop_flag == 0;) {
    pos += keyword_next(g_keyword + pos, g_keyword_slots[0]);
    // Only blanks were left: they hold no further word.
    if (g_keyword_slots[0][0] == '\0') break;
    progress.set_range(0, steps);
    for (const SearchItem& item : items) {
      progress.set_position(item.step);
      std::snprintf(label, sizeof label, label_format, item.step + 1);
      progress.set_label(label);
      progress.pump();
      if (g_stop_flag == 1) return 1;
      search_record(*item.rec, item.side, converter, first_word);
    }
    first_word = false;
  }
  return g_stop_flag == 1 ? 1 : 0;
}

// 1 when the byte may not stand next to a whole word.
inline bool word_byte(char c) { return bytes::is_word(static_cast<unsigned char>(c)); }

void clean_for_search(int side, char* text, int length, const sys_settings* settings, const lang_def* def,
                      int encoding) {
  const int code = settings->delimit;
  const int nesting = settings->cmtmlflg;
  // A UTF-8 byte-order mark that begins the text takes no column.
  const bool bom = length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0;
  const bom_columns columns(text, bom ? 3 : 0);
  // The passes read a lone CR as part of a line when every line end is an LF.
  normalize_cr_to_lf(text, length, code);
  strip_nocount(text, length, def, code, nesting, encoding);
  blank_line_numbers(text, length, def, code);
  if (def->prepro_count > 0) pp_strip(side, text, length, def, code, nesting, encoding, kPpFillCount);
  measure_comments(text, length, def, code, nesting, encoding);
}

// 1 when the unit may not stand next to a whole word (ASCII word bytes only).
inline bool word_unit(char16_t u) { return u < 0x80 && bytes::is_word(static_cast<unsigned char>(u)); }

// The cleaning of clean_for_search over units: the byte passes run over the
// unit image (unit_pass), and every unit whose image byte a pass changed
// takes the new byte (a NUL where text was removed, an LF for a CR made one),
// so positions stay where they were as in the byte text.
void utf_clean_for_search(int side, char16_t* text, int units, const sys_settings* settings,
                          const lang_def* def) {
  const int code = settings->delimit;
  const int nesting = settings->cmtmlflg;
  constexpr int kUnits = count_detail::kUnitImageEncoding;
  // A byte-order mark that begins the text takes no column.
  const int bom = units >= 1 && (text[0] == 0xFEFF || text[0] == 0xFFFE) ? 1 : 0;
  unit_pass(def, text, units, [&](char* image) {
    const bom_columns columns(image, bom);
    normalize_cr_to_lf(image, units, code);
    strip_nocount(image, units, def, code, nesting, kUnits);
    blank_line_numbers(image, units, def, code);
    if (def->prepro_count > 0) pp_strip(side, image, units, def, code, nesting, kUnits, kPpFillCount);
    return measure_comments(image, units, def, code, nesting, kUnits);
  });
}

}  // namespace

int keysearch_files(module_rec* records, int count, platform::Progress& progress, const DEdEvar& converter,
                    int side) {
  std::vector<SearchItem> items;
  items.reserve(count > 0 ? count : 0);
  for (int i = 0; i < count; ++i) items.push_back({&records[i], side, i});
  return search_items(items, count, progress, converter);
}

int keysearch_after(platform::Progress& progress, const DEdEvar& converter) {
  return keysearch_files(g_after_records, g_after_count, progress, converter, 0);
}

int keysearch_before(platform::Progress& progress, const DEdEvar& converter) {
  return keysearch_files(g_before_records, g_before_count, progress, converter, 1);
}

int keysearch_pairs(platform::Progress& progress, const DEdEvar& converter) {
  std::vector<SearchItem> items;
  for (int row = 0; row < g_pair_count; ++row) {
    const pair_rec& pair = g_compare_pairs_tbl[row];
    if (pair.after_rec != nullptr) items.push_back({pair.after_rec, 0, row});
    if (pair.before_rec != nullptr) items.push_back({pair.before_rec, 1, row});
  }
  return search_items(items, g_pair_count, progress, converter);
}

int keyword_count(int side, char* text, int length, const sys_settings* settings, const lang_def* def,
                  const char* word, int* count, int encoding) {
  *count = 0;
  if (word == nullptr || word[0] == '\0') return 0;
  const int kind = settings->schmode;
  if ((kind == 2 || kind == 4) && def != nullptr)
    clean_for_search(side, text, length, settings, def, encoding);

  const bool whole_word = kind >= 3;
  const bool sjis = encoding == kEncodingSjis;
  int found = 0;
  for (int i = 0; i < length;) {
    int consumed = 0;
    if (match_loose(0, text + i, word, &consumed) == 0 &&
        (!whole_word || ((i == 0 || !word_byte(text[i - 1])) && !word_byte(text[i + consumed])))) {
      ++found;
      i += consumed;
      continue;
    }
    i += sjis && platform::is_cp932_lead(static_cast<unsigned char>(text[i])) ? 2 : 1;
  }
  *count = found;
  return 0;
}

int utf_keyword_count(int side, char16_t* text, int units, const sys_settings* settings, const lang_def* def,
                      const char* word, int* count) {
  *count = 0;
  if (word == nullptr || word[0] == '\0') return 0;
  const std::u16string wide = platform::cp932_to_utf16(word);
  if (wide.empty()) return 0;
  const int kind = settings->schmode;
  if ((kind == 2 || kind == 4) && def != nullptr) utf_clean_for_search(side, text, units, settings, def);

  const bool whole_word = kind >= 3;
  int found = 0;
  for (int i = 0; i < units;) {
    int consumed = 0;
    if (utf_match_loose_full(0, text + i, wide.c_str(), &consumed) == 0 &&
        (!whole_word || ((i == 0 || !word_unit(text[i - 1])) && !word_unit(text[i + consumed])))) {
      ++found;
      i += consumed;
      continue;
    }
    ++i;
  }
  *count = found;
  return 0;
}
