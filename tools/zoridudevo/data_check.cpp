// The range and text checks of a data file image.
#include "tools/zoridudevo/data_check.h"

#include <climits>
#include <cstring>

#include "config/key_file.h"
#include "config/settings_file.h"

namespace {

// Collects the first fault; later checks are skipped once one is found.
class fault_finder {
 public:
  // A fault text is never empty, since every message starts with the field's name and adds more,
  // so a non-empty fault_ marks that a check failed and all later checks return at once; only the
  // first fault is kept.
  bool found() const { return !fault_.empty(); }
  const std::string& fault() const { return fault_; }

  // The range is inclusive at both ends: a value of 9 against 0..8 gives "name is 9, outside
  // 0..8", while 0 and 8 both pass.
  void number(const std::string& name, long long value, long long low, long long high) {
    if (found() || (value >= low && value <= high)) return;
    fault_ = name + " is " + std::to_string(value) + ", outside " + std::to_string(low) + ".." + std::to_string(high);
  }

  template <std::size_t N>
  void text(const std::string& name, const char (&field)[N]) {
    // The whole fixed array of N bytes is searched for a NUL: a field with no NUL in any byte
    // fails, because a reader that goes up to the NUL would run past the field. An empty text,
    // whose first byte is NUL, passes.
    if (found() || std::memchr(field, '\0', N) != nullptr) return;
    fault_ = name + " does not end within its field";
  }

  // The same, with the setting's range as the settings file reads it.
  void setting(const char* key, std::int32_t value) {
    // The key is looked up in the settings file's key table, and its min and max become the range;
    // a key that is not in the table is not checked at all.
    const int index = key_find(key, duzizavi_key_tbl, kDuzizaviKeyCount);
    if (index >= 0) number(key, value, duzizavi_prm_tbl[index].min, duzizavi_prm_tbl[index].max);
  }

 private:
  std::string fault_;
};

void check_settings(fault_finder& f, const sys_settings& s) {
  f.setting("[DELIMIT]", s.delimit);
  f.setting("[LCNTKND]", s.lcntknd);
  f.setting("[CMTMLFLG]", s.cmtmlflg);
  f.setting("[PREPROCT]", s.preproct);
  f.setting("[CSVPATNO]", s.csvpatno);
  f.setting("[CSVLINNO]", s.csvlinno);
  f.setting("[CSVDATNO]", s.csvdatno);
  f.setting("[CSVDSCNO]", s.csvdscno);
  f.setting("[CSVEXT1NO]", s.csvext1no);
  f.setting("[CSVEXT2NO]", s.csvext2no);
  // The count is checked before the loop, so a count outside its range sets the fault and the
  // loop, guarded by found(), never walks edt_registry with it.
  f.setting("[EXTFILE]", s.extfile_count);
  for (int i = 0; !f.found() && i < s.extfile_count; ++i)
    f.text("[EXTFILE] path " + std::to_string(i + 1), s.edt_registry[i].path);
  f.text("[OUTPATH]", s.outpath);
  f.text("[CSVHDSTR]", s.csvhdstr);
}

void check_comment_items(fault_finder& f, const std::string& what, const comment_rec* items, int count) {
  // Each item is named by its 1-based position, such as "[COMMENT] 3", so the fault points at the
  // item a user would count to.
  for (int i = 0; !f.found() && i < count; ++i) {
    const comment_rec& c = items[i];
    const std::string name = what + " " + std::to_string(i + 1);
    f.number(name + " end count", c.end_count, 0, 8);
    for (const auto& t : c.texts) f.text(name + " text", t);
    f.text(name + " nesting pair", c.open);
    f.text(name + " nesting pair", c.close);
  }
}

// The definition as the engine's passes read it: its item counts index the
// arrays of the record, and its texts are read up to their NULs.
void check_definition(fault_finder& f, const std::string& side, const lang_def& d) {
  // side already ends in "'s ", so names read as "the after-change record's definition's name".
  const std::string def = side + "definition's ";
  f.text(def + "name", d.name);
  // All counts are checked before any array is walked: the early return below means the loops that
  // follow index each array only by a count that passed its range.
  f.number(def + "[COMMENT] count", d.comment_count, 0, 128);
  f.number(def + "[NOCOUNT] count", d.nocount_count, 0, 64);
  f.number(def + "[STRING] count", d.string_count, 0, 8);
  f.number(def + "[CNTSTR] count", d.cntstr_count, 0, 64);
  f.number(def + "[MULTJDG] count", d.multjdg_count, 0, 8);
  f.number(def + "[HEADJDG] count", d.headjdg_count, 0, 64);
  f.number(def + "[CLSJDG] count", d.clsjdg_count, 0, 8);
  f.number(def + "[MULTSCR] count", d.multscr_count, 0, 8);
  f.number(def + "[PREPRO] count", d.prepro_count, 0, 64);
  f.number(def + "[MACRO] count", d.macro_count, 0, kMaxMacros);
  f.number(def + "[NOCOMMENT] count", d.nocomment_count, 0, 64);
  f.number(def + "[DELSTR] count", d.delstr_count, 0, 16);
  f.number(def + "[NOADDFILE] count", d.noaddfile_count, 0, 8);
  f.number(def + "slot", d.self_index, 0, kMaxLangDefs - 1);
  if (f.found()) return;
  check_comment_items(f, def + "[COMMENT]", d.comments, d.comment_count);
  check_comment_items(f, def + "[NOCOUNT]", d.nocounts, d.nocount_count);
  for (int i = 0; !f.found() && i < d.string_count; ++i) {
    const std::string name = def + "[STRING] " + std::to_string(i + 1);
    f.text(name, d.strings[i].start);
    f.text(name, d.strings[i].end);
    f.text(name, d.strings[i].escape);
  }
  for (int i = 0; !f.found() && i < d.cntstr_count; ++i) {
    const std::string name = def + "[CNTSTR] " + std::to_string(i + 1);
    f.number(name + " closing count", d.cntstrs[i].n, 0, 8);
    for (const auto& t : d.cntstrs[i].texts) f.text(name + " text", t);
  }
  // Each loop stops at the first fault, so at most one fault is found, even across items.
  for (int i = 0; !f.found() && i < d.multjdg_count; ++i) f.text(def + "[MULTJDG] text", d.multjdgs[i].text);
  for (int i = 0; !f.found() && i < d.headjdg_count; ++i) {
    const std::string name = def + "[HEADJDG] " + std::to_string(i + 1);
    f.number(name + " body count", d.headjdgs[i].body_count, 0, 8);
    f.number(name + " condition count", d.headjdgs[i].cond_count, 0, 16);
  }
  for (int i = 0; !f.found() && i < d.clsjdg_count; ++i) f.text(def + "[CLSJDG] name", d.clsjdgs[i].name);
  for (int i = 0; !f.found() && i < d.multscr_count; ++i) {
    const multscr_rec& m = d.multscrs[i];
    const std::string name = def + "[MULTSCR] " + std::to_string(i + 1);
    f.text(name, m.start);
    f.text(name, m.end);
    f.text(name, m.language);
    f.text(name, m.keyword);
  }
  for (int i = 0; !f.found() && i < d.prepro_count; ++i) {
    const std::string name = def + "[PREPRO] " + std::to_string(i + 1);
    f.number(name + " directive count", d.prepros[i].n, 0, 8);
    for (const auto& t : d.prepros[i].texts) f.text(name + " text", t);
  }
  for (int i = 0; !f.found() && i < d.nocomment_count; ++i) f.text(def + "[NOCOMMENT] text", d.nocomments[i]);
  for (int i = 0; !f.found() && i < d.delstr_count; ++i) f.text(def + "[DELSTR] text", d.delstrs[i]);
  for (int i = 0; !f.found() && i < d.noaddfile_count; ++i) f.text(def + "[NOADDFILE] text", d.noaddfiles[i]);
  f.text(def + "[STEPJOIN]", d.stepjoin);
}

// A file the program reads is smaller than 2 GiB, so its offsets stay below
// INT_MAX.
void check_record(fault_finder& f, const std::string& side, const pavl_side_block& b) {
  // The flag must be 0 or 1; the other fields of the block are checked only when it is 1, so an
  // absent record's leftover bytes are never judged.
  f.number(side + "flag", b.has_record, 0, 1);
  if (f.found() || b.has_record != 1) return;
  f.number(side + "language slot", b.lang_index, 0, kMaxLangDefs - 1);
  f.number(side + "paired flag", b.paired, 0, 1);
  f.number(side + "marked flag", b.marked, 0, 1);
  f.number(side + "UTF-16 flag", b.is_utf16, 0, 1);
  // With the UTF-16 flag the code is the byte order: 0 little-, 1 big-endian.
  f.number(side + "encoding code", b.text_encoding, 0, b.is_utf16 == 1 ? 1 : 4);
  // Offsets stay below INT_MAX, as the comment above states for every file the program reads.
  f.number(side + "start offset", b.range_start, 0, INT_MAX - 1);
  // An empty file's record ends at -1, before its start.
  if (!(b.range_start == 0 && b.range_end == 0xFFFFFFFFu)) f.number(side + "end offset", b.range_end, 0, INT_MAX - 1);
  // With at most INT_MAX / 2 bytes read from the range, every line number
  // of the record stays within an int.
  f.number(side + "start line", b.start_line, 0, INT_MAX / 2);
  f.number(side + "total steps", b.total_steps, 0, INT_MAX);
  f.number(side + "actual steps", b.actual_steps, 0, INT_MAX);
  f.number(side + "empty steps", b.empty_steps, 0, INT_MAX);
  f.text(side + "path", b.path);
  f.text(side + "class name", b.class_name);
  f.text(side + "module name", b.module_name);
  // The definition is checked only once every other field of the block has passed, keeping the
  // first-fault order.
  if (!f.found()) check_definition(f, side, b.definition);
}

void check_pair(fault_finder& f, const pavl_data_image& image) {
  f.number("the comparison row flag", image.has_pair, 0, 1);
  // The row's fields are checked only when the row flag is 1.
  if (f.found() || image.has_pair != 1) return;
  const pavl_pair_block& p = image.pair;
  f.number("the row's after-change record flag", p.after_token, 0, 1);
  f.number("the row's before-change record flag", p.before_token, 0, 1);
  f.number("the row's marked flag", p.pair_marked, 0, 1);
  f.number("the row's new steps", p.new_steps, 0, INT_MAX);
  f.number("the row's original steps", p.original_steps, 0, INT_MAX);
  f.number("the row's changed steps", p.changed_steps, 0, INT_MAX);
  f.number("the row's re-used steps", p.reused_steps, 0, INT_MAX);
  f.number("the row's deleted steps", p.deleted_steps, 0, INT_MAX);
}

}  // namespace

// Checks run in a fixed order (settings, after-change record, before-change record, comparison
// row), and the result is the first fault's message, or an empty string when every check passes.
std::string pavl_data_fault(const pavl_data_image& image) {
  fault_finder f;
  check_settings(f, image.settings);
  check_record(f, "the after-change record's ", image.after);
  check_record(f, "the before-change record's ", image.before);
  check_pair(f, image);
  return f.fault();
}

bool pavl_outpath_sound(const sys_settings& settings) {
  // Only the output path is tested here: true when its array holds a NUL within its size, apart
  // from the full check of pavl_data_fault.
  return std::memchr(settings.outpath, '\0', sizeof settings.outpath) != nullptr;
}
