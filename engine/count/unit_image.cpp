// The unit image of UTF-16 texts, the definitions' texts in its alphabet,
// and module and script names taken back from the units.
#include "engine/count/unit_image.h"

#include <cstring>
#include <unordered_map>

#include "config/lang_def_file.h"
#include "config/text_utils.h"
#include "engine/count/head_judge.h"
#include "engine/count/scan_common.h"
#include "engine/count/scan_tables.h"
#include "engine/count/text_encoding.h"
#include "platform/codepage.h"

using namespace count_detail;

static_assert(unit_alphabet::kBlank == kUnitBlankByte);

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

// The rewritten texts of one definition (with those of its script blocks):
// the fields that hold a byte from 0x80, their own texts and their texts in
// the alphabet.
struct rewritten {
  std::vector<char*> fields;
  std::vector<std::string> originals;
  std::vector<std::string> images;
  unit_alphabet alphabet;
};

std::unordered_map<const lang_def*, rewritten>& rewrite_cache() {
  static std::unordered_map<const lang_def*, rewritten> cache;
  return cache;
}

// The text of a field in the alphabet: each character of the internal
// encoding becomes its unit's byte. Never longer than the field's text.
std::string to_alphabet(const char* field, unit_alphabet& alphabet) {
  const std::u16string units = platform::cp932_to_utf16(field);
  std::string out;
  out.reserve(units.size());
  for (char16_t u : units) out.push_back(static_cast<char>(alphabet.add(u)));
  return out;
}

const unit_definitions* g_active = nullptr;  // the outermost live scope
const unit_name_source* g_top_source = nullptr;

}  // namespace

unsigned char unit_alphabet::add(char16_t u) {
  const unsigned char known = byte_of(u);
  if (known != kOther || u < 0x80 || u == 0x3000) return known;
  // 0x81..0xFF less the blank byte.
  const std::size_t n = units_.size();
  if (n >= 0x7E) return kOther;
  unsigned char b = static_cast<unsigned char>(0x81 + n);
  if (b >= kBlank) ++b;
  units_.push_back(u);
  bytes_.push_back(b);
  return b;
}

unit_definitions::unit_definitions(lang_def* def) {
  if (g_active != nullptr) {
    // The texts are in the alphabet already (a pass inside a cut or count).
    alphabet_ = g_active->alphabet_;
    return;
  }
  g_active = this;
  std::vector<char*> fields;
  std::vector<std::string> originals;
  for (lang_def* d : definitions_of(def))
    for_each_text(d, [&](char* field, std::size_t size) {
      if (!has_high_byte(field, size)) return;
      fields.push_back(field);
      originals.emplace_back(field, strnlen(field, size));
    });
  if (!fields.empty()) {
    rewritten& r = rewrite_cache()[def];
    if (r.fields != fields || r.originals != originals) {
      r = rewritten{};
      r.fields = fields;
      r.originals = originals;
      for (char* field : fields) r.images.push_back(to_alphabet(field, r.alphabet));
    }
    alphabet_ = r.alphabet;
    saved_.reserve(fields.size());  // no allocation between a rewrite and its record
    for (std::size_t k = 0; k < fields.size(); ++k) {
      // The alphabet's text is never longer than the field's own.
      std::memcpy(fields[k], r.images[k].c_str(), r.images[k].size() + 1);
      saved_.push_back({fields[k], r.originals[k]});
    }
  }

  // [MACRO] names are compared with the text too. They live in g_macro_tbl,
  // which holds one definition's entries at a time: the file's own are read
  // now and rewritten while they stay there.
  if (def->prepro_count <= 0 || def->macro_count <= 0) return;
  edt_macro_load(def->self_index);
  if (g_macro_slot != def->self_index) return;
  macro_slot_ = g_macro_slot;
  for (int k = 0; k < clamp_count(def->macro_count, kMaxMacros); ++k) {
    char* name = g_macro_tbl[k].name;
    if (!has_high_byte(name, sizeof g_macro_tbl[k].name)) continue;
    const std::string image = to_alphabet(name, alphabet_);
    saved_macros_.push_back({name, std::string(name, strnlen(name, sizeof g_macro_tbl[k].name))});
    std::memcpy(name, image.c_str(), image.size() + 1);
  }
}

unit_definitions::~unit_definitions() {
  if (g_active != this) return;
  for (const saved_text& s : saved_) std::memcpy(s.field, s.original.c_str(), s.original.size() + 1);
  // Entries read again meanwhile (another definition's, then these) hold
  // their own names already.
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
