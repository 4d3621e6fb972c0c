// The unit image of UTF-16 texts, the definitions' texts in its alphabet,
// and module and script names taken back from the units.
#include "engine/count/unit_image.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "config/lang_def_file.h"
#include "config/log_file.h"
#include "config/text_utils.h"
#include "engine/count/head_judge.h"
#include "engine/count/preprocessor.h"
#include "engine/count/scan_common.h"
#include "engine/count/scan_tables.h"
#include "engine/count/text_encoding.h"
#include "platform/codepage.h"

using namespace count_detail;

static_assert(unit_alphabet::kBlank == kUnitBlankByte);
static_assert(unit_alphabet::kAbsent != static_cast<unsigned char>(kPpFillCut));

namespace {

// Calls f(field, size) for every text of the definition's items in use that
// the passes compare with a text ([MULTSCR] keywords and [CLSJDG] names are
// compared with names, which stay in the internal encoding).
template <typename F>
void for_each_text(lang_def* d, F f) {
  auto comments = [&](comment_rec* items, int n) {
    for (int i = 0; i < n; ++i) {
      comment_rec& c = items[i];
      for (int j = 0; j <= end_texts(c); ++j) f(c.texts[j], sizeof c.texts[j]);
      f(c.open, sizeof c.open);
      f(c.close, sizeof c.close);
    }
  };
  comments(d->comments, comment_items(d));
  comments(d->nocounts, nocount_items(d));
  for (int i = 0; i < string_items(d); ++i) {
    f(d->strings[i].start, sizeof d->strings[i].start);
    f(d->strings[i].end, sizeof d->strings[i].end);
    f(d->strings[i].escape, sizeof d->strings[i].escape);
  }
  for (int i = 0; i < token_items(d); ++i)
    for (int j = 0; j <= closing_texts(d->cntstrs[i]); ++j) f(d->cntstrs[i].texts[j], sizeof d->cntstrs[i].texts[j]);
  for (int i = 0; i < clamp_count(d->multjdg_count, 8); ++i) f(d->multjdgs[i].text, sizeof d->multjdgs[i].text);
  for (int i = 0; i < script_items(d); ++i) {
    f(d->multscrs[i].start, sizeof d->multscrs[i].start);
    f(d->multscrs[i].end, sizeof d->multscrs[i].end);
  }
  for (int i = 0; i < prepro_items(d); ++i)
    for (int j = 0; j <= further_directives(d->prepros[i]); ++j)
      f(d->prepros[i].texts[j], sizeof d->prepros[i].texts[j]);
  for (int i = 0; i < nocomment_items(d); ++i) f(d->nocomments[i], sizeof d->nocomments[i]);
  for (int i = 0; i < delstr_items(d); ++i) f(d->delstrs[i], sizeof d->delstrs[i]);
  f(d->stepjoin, sizeof d->stepjoin);
}

bool has_high_byte(const char* field, std::size_t size) {
  for (std::size_t i = 0; i < size && field[i] != '\0'; ++i)
    if (ub(field[i]) >= 0x80) return true;
  return false;
}

// The definition and the distinct script-block definitions its [MULTSCR]
// items name.
std::vector<lang_def*> definitions_of(lang_def* def) {
  std::vector<lang_def*> defs{def};
  for (int i = 0; i < script_items(def); ++i) {
    const int slot = edt_find_by_name(def->multscrs[i].language);
    if (slot < 0 || slot >= kMaxLangDefs) continue;
    lang_def* inner = &g_lang_defs[slot];
    bool seen = false;
    for (lang_def* d : defs) seen = seen || d == inner;
    if (!seen) defs.push_back(inner);
  }
  return defs;
}

// What the image needs of one definition (with its script blocks): the
// fields that hold a byte from 0x80 with their own texts and their units,
// the distinct units from 0x80 (U+3000 aside) of those texts and of the
// definitions' [MACRO] names in order of first appearance, and, when they
// all fit, their alphabet and the fields' texts in it.
struct definition_units {
  unsigned generation = 0;
  std::uint32_t run = 0;  // the scan_tables_run in which it was last checked, 0 none
  std::vector<char*> fields;
  std::vector<std::string> originals;
  std::vector<std::u16string> wide;
  std::vector<char16_t> units;
  std::vector<lang_def*> defs;
  bool fits = true;
  unit_alphabet alphabet;
  std::vector<std::string> images;
};

std::unordered_map<const lang_def*, definition_units>& units_cache() {
  static std::unordered_map<const lang_def*, definition_units> cache;
  return cache;
}

void gather(std::vector<char16_t>* units, const std::u16string& text) {
  for (char16_t u : text)
    if (u >= 0x80 && u != 0x3000 && std::find(units->begin(), units->end(), u) == units->end()) units->push_back(u);
}

// The text of a field in the alphabet. Never longer than the field's text:
// each character of the internal encoding becomes one byte.
std::string to_alphabet(const std::u16string& units, const unit_alphabet& alphabet) {
  std::string out;
  out.reserve(units.size());
  for (char16_t u : units) out.push_back(static_cast<char>(alphabet.text_byte_of(u)));
  return out;
}

// The definition's units as now, made again when its texts changed or
// definitions were loaded since.
const definition_units& units_of(lang_def* def) {
  // During a run no definition changes but for the rewrites of the scopes,
  // which each scope undoes before the next begins: once checked in a run,
  // the units hold for the rest of it, and a record need not gather the
  // texts again.
  const std::uint32_t run = scan_tables_run_id();
  if (run != 0) {
    const auto known = units_cache().find(def);
    if (known != units_cache().end() && known->second.run == run && known->second.generation == g_lang_defs_generation)
      return known->second;
  }
  std::vector<lang_def*> defs = definitions_of(def);
  std::vector<char*> fields;
  std::vector<std::string> originals;
  for (lang_def* d : defs)
    for_each_text(d, [&](char* field, std::size_t size) {
      if (!has_high_byte(field, size)) return;
      fields.push_back(field);
      originals.emplace_back(field, strnlen(field, size));
    });
  definition_units& r = units_cache()[def];
  if (r.generation == g_lang_defs_generation && r.defs == defs && r.fields == fields && r.originals == originals) {
    r.run = run;
    return r;
  }
  r = definition_units{};
  r.generation = g_lang_defs_generation;
  r.run = run;
  r.defs = defs;
  r.fields = std::move(fields);
  r.originals = std::move(originals);
  for (const std::string& text : r.originals) {
    r.wide.push_back(platform::cp932_to_utf16(text));
    gather(&r.units, r.wide.back());
  }
  // [MACRO] names are read from the definition files on demand; this is the
  // one read of each here until definitions are loaded again.
  for (lang_def* d : defs) {
    if (d->prepro_count <= 0 || d->macro_count <= 0) continue;
    edt_macro_load(d->self_index);
    if (g_macro_slot != d->self_index) continue;
    for (int k = 0; k < clamp_count(d->macro_count, kMaxMacros); ++k) {
      const macro_rec& m = g_macro_tbl[k];
      if (has_high_byte(m.name, sizeof m.name))
        gather(&r.units, platform::cp932_to_utf16(std::string(m.name, strnlen(m.name, sizeof m.name))));
    }
  }
  for (char16_t u : r.units) r.fits = r.alphabet.add(u) && r.fits;
  if (r.fits)
    for (const std::u16string& text : r.wide) r.images.push_back(to_alphabet(text, r.alphabet));
  return r;
}

// Which units the text holds, one bit per unit value.
class unit_set {
 public:
  unit_set(const char16_t* text, int units) : bits_(0x10000 / 64, 0) {
    for (int i = 0; i < units; ++i) bits_[text[i] >> 6] |= std::uint64_t{1} << (text[i] & 63);
  }
  bool holds(char16_t u) const { return (bits_[u >> 6] >> (u & 63)) & 1; }

 private:
  std::vector<std::uint64_t> bits_;
};

unit_definitions* g_active = nullptr;  // the outermost live scope
const unit_name_source* g_top_source = nullptr;

}  // namespace

bool unit_alphabet::add(char16_t u) {
  if (u < 0x80 || u == 0x3000 || byte_of(u) != kOther) return true;
  const std::size_t n = units_.size();
  if (n >= kRoom) return false;
  unsigned char b = static_cast<unsigned char>(0x81 + n);
  if (b >= kBlank) ++b;
  units_.push_back(u);
  bytes_.push_back(b);
  return true;
}

unit_definitions::unit_definitions(lang_def* def, const char16_t* text, int units) {
  if (g_active != nullptr) {
    // The texts are in the alphabet already (a pass inside a cut or count).
    alphabet_ = g_active->alphabet_;
    exact_ = g_active->exact_;
    return;
  }
  const definition_units& r = units_of(def);
  def_ = def;
  g_active = this;
  // Each text is recorded before it is rewritten, so that a failed
  // allocation leaves nothing unrestored.
  saved_.reserve(r.fields.size());
  if (r.fits) {
    alphabet_ = r.alphabet;
    for (std::size_t k = 0; k < r.fields.size(); ++k) {
      saved_.push_back({r.fields[k], r.originals[k]});
      std::memcpy(r.fields[k], r.images[k].c_str(), r.images[k].size() + 1);
    }
  } else {
    // Too many units for one alphabet: those the text holds too, in the
    // order the definitions first name them.
    const unit_set held(text, units);
    for (char16_t u : r.units)
      if (held.holds(u) && !alphabet_.add(u)) exact_ = false;
    for (std::size_t k = 0; k < r.fields.size(); ++k) {
      const std::string image = to_alphabet(r.wide[k], alphabet_);
      saved_.push_back({r.fields[k], r.originals[k]});
      std::memcpy(r.fields[k], image.c_str(), image.size() + 1);
    }
    if (!exact_)
      log_write("UTF-16 text holds more definition characters than the unit image can tell apart: texts with the rest "
                "match nothing",
                "unit_definitions", def->name);
  }
  // Tables checked earlier in the run were made from the texts as they were.
  if (!saved_.empty()) scan_tables_recheck();
  follow_macro_table();
}

void unit_definitions::follow_macro_table() {
  if (g_macro_slot == macro_slot_) return;
  // The table was read again: it holds the file's own names.
  saved_macros_.clear();
  macro_slot_ = g_macro_slot;
  if (macro_slot_ < 0 || macro_slot_ >= kMaxLangDefs) return;
  lang_def* owner = &g_lang_defs[macro_slot_];
  const std::vector<lang_def*> defs = definitions_of(def_);
  if (std::find(defs.begin(), defs.end(), owner) == defs.end()) return;
  for (int k = 0; k < clamp_count(owner->macro_count, kMaxMacros); ++k) {
    char* name = g_macro_tbl[k].name;
    if (!has_high_byte(name, sizeof g_macro_tbl[k].name)) continue;
    const std::string own(name, strnlen(name, sizeof g_macro_tbl[k].name));
    const std::string image = to_alphabet(platform::cp932_to_utf16(own), alphabet_);
    saved_macros_.push_back({name, own});
    std::memcpy(name, image.c_str(), image.size() + 1);
  }
}

void unit_macro_names_follow() {
  if (g_active != nullptr) g_active->follow_macro_table();
}

unit_definitions::~unit_definitions() {
  if (g_active != this) return;
  for (const saved_text& s : saved_) std::memcpy(s.field, s.original.c_str(), s.original.size() + 1);
  if (!saved_.empty()) scan_tables_recheck();
  // Entries read again since hold their own names already.
  if (g_macro_slot == macro_slot_)
    for (const saved_text& s : saved_macros_) std::memcpy(s.field, s.original.c_str(), s.original.size() + 1);
  g_active = nullptr;
}

std::vector<char> unit_definitions::image(const char16_t* text, int units) const {
  std::vector<char> out(static_cast<std::size_t>(units) + 5, '\0');
  for (int i = 0; i < units; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>(alphabet_.byte_of(text[i]));
  return out;
}

unit_name_source::unit_name_source(const char* image, const char* untouched, const char16_t* units, int length)
    : image_(image), untouched_(untouched), units_(units), length_(length), previous_(g_top_source) {
  g_top_source = this;
}

unit_name_source::~unit_name_source() { g_top_source = previous_; }

const unit_name_source* unit_name_source::of(const char* p) {
  for (const unit_name_source* s = g_top_source; s != nullptr; s = s->previous_)
    if (p >= s->image_ && p < s->image_ + s->length_) return s;
  return nullptr;
}

std::string unit_module_name(const unit_name_source& s, int from, int to, int drop_units, std::size_t* drop_bytes) {
  std::u16string name;
  bool blank = false;
  for (int i = from; i < to && name.size() < 1023; ++i) {
    const char16_t u = s.unit_at(i);
    if (u < 0x21) {
      blank = !name.empty();
      continue;
    }
    if (blank) name.push_back(u' ');
    blank = false;
    name.push_back(u);
  }
  auto convert = [](const char16_t* p, std::size_t n) {
    return platform::utf16_to_cp932(reinterpret_cast<const unsigned char*>(p), n, false);
  };
  const std::size_t drop = std::min(name.size(), static_cast<std::size_t>(drop_units < 0 ? 0 : drop_units));
  *drop_bytes = convert(name.data(), drop).size();
  return convert(name.data(), name.size());
}

bool unit_script_name(int mode, const char* p, const char* keyword) {
  const unit_name_source* s = unit_name_source::of(p);
  if (s == nullptr) return false;
  utf_modname_get(mode, s->units() + (p - s->image()), keyword);
  std::size_t n = 0;
  while (n < 255 && g_utf_pending_name[n] != 0) ++n;
  const std::string name = platform::utf16_to_cp932(reinterpret_cast<const unsigned char*>(g_utf_pending_name), n,
                                                    false);
  copy_name_cut(g_pending_name, name.c_str());
  return true;
}
