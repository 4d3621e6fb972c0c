// The compare driver: per row, count both sides in compare mode, bring them
// to Shift_JIS (or, when either side is UTF-16, to UTF-16 units), choose the
// judge (AUTO 3 tries three and keeps the best), compare them with
// linecmpare or utf_linecmpare and store the five step counts by the tally
// rules of the settings.
#include "engine/compare/step_compare.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/lang_def.h"
#include "config/log_file.h"
#include "config/settings_block.h"
#include "engine/compare/line_compare.h"
#include "engine/count/progress_label.h"
#include "engine/count/scan_tables.h"
#include "engine/count/step_count.h"
#include "engine/count/stop_flag.h"
#include "engine/count/text_encoding.h"
#include "engine/compare/utf_line_compare.h"
#include "engine/count/utf_step_count.h"
#include "platform/codepage.h"

namespace {

constexpr int kGuardBytes = 5;
constexpr int kJudgeAuto1 = 10;
constexpr int kJudgeAuto3 = 12;

// One side of a row: its counted text, cleaned, in a buffer of its own.
struct side_text {
  char* buffer = nullptr;
  int length = 0;
  bool utf16 = false;
  ~side_text() { std::free(buffer); }
};

enum class load_result { ok, skip_row };

// Reads and counts one present side. An empty or unset range leaves the side
// empty; a buffer that cannot be had, or a range that cannot be read, skips
// the row.
load_result load_side(module_rec* rec, int side, range_reader& reader, side_text* out) {
  const sys_settings* s = &g_sys_settings;
  if (rec == nullptr) return load_result::ok;
  const std::int64_t size = record_range_size(rec, s);
  if (size < 1) return load_result::ok;
  if (size <= INT_MAX - 2 * kGuardBytes)
    out->buffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + kGuardBytes));
  if (out->buffer == nullptr) {
    log_write(side == 0 ? "step compare malloc Error 1" : "step compare malloc Error 2", rec->path,
              rec->module_name);
    return load_result::skip_row;
  }
  const int idx = rec->lang_index;
  if (reader.read(rec, out->buffer, side) != 0 || idx < 0 || idx >= kMaxLangDefs) {
    log_write(side == 0 ? "step compare read Error 1" : "step compare read Error 2", rec->path,
              rec->module_name);
    return load_result::skip_row;
  }
  std::memset(out->buffer + size, 0, kGuardBytes);
  lang_def* def = &g_lang_defs[idx];
  if (rec->is_utf16 == 1) {
    out->utf16 = true;
    swap_utf16_bytes(out->buffer, static_cast<std::size_t>(size), rec->text_encoding);
    int units = static_cast<int>(size / 2);
    utf_count_file(side, reinterpret_cast<char16_t*>(out->buffer), &units, s, def, rec, kCountModeCompare);
    out->length = units;
  } else {
    out->length = static_cast<int>(size);
    count_file(side, out->buffer, &out->length, s, def, rec, kCountModeCompare);
  }
  return load_result::ok;
}

// The side's text in Shift_JIS: UTF-8, EUC-JP and ISO-2022-JP are converted,
// everything else is taken as it stands.
std::string to_internal(const side_text& t, int encoding, const DEdEvar& conv) {
  std::string_view text(t.buffer, static_cast<std::size_t>(t.length));
  switch (encoding) {
    case 1: return platform::utf8_to_cp932(text);
    case 3: return conv.EucToSJis(text);
    case 4: return conv.JisToSJis(text);
    default: return std::string(text);
  }
}

struct compare_counts {
  int changed = 0;
  int same = 0;
  int deleted = 0;
};

bool starts_with_out_of_module(const module_rec* rec) {
  return std::strncmp(rec->module_name, "Out of module", 13) == 0;
}

void set_row_label(platform::Progress& progress, int row) {
  char label[48];
  count_detail::progress_label(label, sizeof label, g_sys_settings.lcntknd == 1 ? "Module" : "File", row + 1);
  progress.set_label(label);
}

// A side as UTF-16 units for a comparison in units. A UTF-16 side is its
// own buffer; a byte side is widened (UTF-8 from its own form, the other
// encodings from their internal-encoding form). In a row of a UTF-16 side
// and a byte side both sides are brought to the units that the internal
// encoding gives their characters, so that a character stored in UTF-16 and
// in the internal encoding compares equal (U+00A5 YEN SIGN and the 0x5C of
// Shift_JIS, U+301C WAVE DASH and 0x8160 ...).
struct unit_side {
  char16_t* units = nullptr;
  int length = 0;
  std::u16string widened;
};

void to_units(side_text& t, int encoding, const DEdEvar& conv, bool mixed, unit_side* out) {
  if (t.utf16) {
    // Counting leaves the text at most one unit longer than it was read, and
    // the buffer holds two units more: the unit after the text is ours.
    out->units = reinterpret_cast<char16_t*>(t.buffer);
    out->length = t.length;
    out->units[out->length] = u'\0';
  } else {
    out->widened = encoding == 1 ? platform::utf8_to_utf16(std::string_view(t.buffer, static_cast<std::size_t>(t.length)))
                                 : platform::cp932_to_utf16(to_internal(t, encoding, conv));
    out->units = out->widened.data();
    out->length = static_cast<int>(out->widened.size());
  }
  if (mixed) platform::fold_utf16_to_cp932_form(out->units, static_cast<std::size_t>(out->length));
}

}  // namespace

int compare_pairs(platform::Progress& progress, const DEdEvar& conv) {
  return stepcmp_run(g_compare_pairs_tbl, g_pair_count, progress, conv);
}

int stepcmp_run(pair_rec* rows, int count, platform::Progress& progress, const DEdEvar& conv) {
  const sys_settings* s = &g_sys_settings;
  // One reader a side. The rows go through the after side's modules file by
  // file, but the before modules paired with one after file may come from
  // several before files in turn (moved or renamed modules), so each reader
  // keeps the last few files it read whole.
  constexpr int kFilesHeld = 8;
  range_reader after_reader(kFilesHeld), before_reader(kFilesHeld);
  // No definition changes during the run: each is checked once.
  const scan_tables_run run;
  progress.set_range(0, count);
  for (int i = 0; i < count; ++i) {
    progress.pump();
    if (g_stop_flag == 1) {
      log_write("step compare STOP", nullptr, nullptr);
      return 1;
    }
    progress.set_position(i);
    set_row_label(progress, i);

    pair_rec& row = rows[i];
    module_rec* after = row.after_rec;
    module_rec* before = row.before_rec;
    side_text a, b;
    if (load_side(after, 0, after_reader, &a) != load_result::ok) continue;
    if (load_side(before, 1, before_reader, &b) != load_result::ok) continue;

    if (a.length < 2 || b.length < 2) {
      if (a.length >= 2) {
        row.new_steps = after->actual_steps;
      } else if (b.length > 1) {
        row.original_steps = before->actual_steps;
        row.deleted_steps = before->actual_steps;
        if (s->delcflg == 1) row.changed_steps = before->actual_steps;
      }
      continue;
    }

    const int reused = (s->usecflg == 1 || (s->moutusec == 1 && starts_with_out_of_module(after))) ? 1 : 0;
    const int case_opt = (g_lang_defs[after->lang_index].striflg | s->striflg) != 0 ? 1 : 0;

    compare_counts result;
    {
      const bool wide = a.utf16 || b.utf16;
      std::string at, bt;
      unit_side aw, bw;
      if (wide) {
        const bool mixed = a.utf16 != b.utf16;
        to_units(a, after->text_encoding, conv, mixed, &aw);
        to_units(b, before->text_encoding, conv, mixed, &bw);
      } else {
        at = to_internal(a, after->text_encoding, conv);
        bt = to_internal(b, before->text_encoding, conv);
      }
      auto run = [&](int judge, compare_counts* c) {
        if (wide)
          c->changed = utf_linecmpare(aw.units, aw.length, bw.units, bw.length, s->delcflg, s->bdelcflg, reused,
                                      s->delimit, judge, case_opt, &progress, &c->same, &c->deleted);
        else
          c->changed = linecmpare(at.data(), static_cast<int>(at.size()), bt.data(), static_cast<int>(bt.size()),
                                  s->delcflg, s->bdelcflg, reused, s->delimit, judge, case_opt, &progress,
                                  &c->same, &c->deleted);
      };
      if (s->nextlchk == kJudgeAuto3) {
        // Try AUTO 1, 2 and 3 and keep the one that finds the most same lines;
        // a tie goes to the later judge.
        int best = 0;
        for (int judge = kJudgeAuto1; judge <= kJudgeAuto3; ++judge) {
          set_row_label(progress, i);
          compare_counts c;
          run(judge, &c);
          if (g_stop_flag == 1) {
            log_write("step compare STOP", nullptr, nullptr);
            result = c;
            break;
          }
          if (c.same >= best) {
            best = c.same;
            result = c;
          }
        }
      } else {
        run(s->nextlchk, &result);
        if (g_stop_flag == 1) log_write("step compare STOP", nullptr, nullptr);
      }
    }

    row.changed_steps = result.changed;
    row.deleted_steps = result.deleted;
    if (result.changed != 0) {
      row.reused_steps = result.same;
      row.original_steps = before->actual_steps;
    } else {
      row.reused_steps = after->actual_steps;
      if (before->actual_steps != after->actual_steps) row.original_steps = before->actual_steps;
    }
  }
  return 0;
}
