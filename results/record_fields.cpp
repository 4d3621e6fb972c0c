// Fields of records as lists and reports read them, and the installed reader
// of module heads.
#include "results/record_fields.h"

#include <cstring>

#include "config/fixed_text.h"
#include "config/lang_def.h"
#include "config/path_join.h"

namespace {

// The default reader rereads no head: rename_from_head leaves the name alone and report_name
// copies the stored name into out with copy_cut and size.
class StoredNames final : public HeadTextNames {
 public:
  void rename_from_head(module_rec&, int, DEdEvar*) override {}
  void report_name(const module_rec& rec, int, DEdEvar*, char* out, std::size_t size) override {
    copy_cut(out, size, rec.module_name);
  }
};

StoredNames g_stored_names;
HeadTextNames* g_head_text_names = &g_stored_names;

const lang_def* record_lang(const module_rec& rec) {
  if (rec.lang_index < 0 || rec.lang_index >= kMaxLangDefs) return nullptr;
  return &g_lang_defs[rec.lang_index];
}

}  // namespace

HeadTextNames* set_head_text_names(HeadTextNames* names) {
  // The built-in default is returned as nullptr, so passing the result back to this function
  // restores the same state.
  HeadTextNames* previous = g_head_text_names == &g_stored_names ? nullptr : g_head_text_names;
  g_head_text_names = names != nullptr ? names : &g_stored_names;
  return previous;
}

HeadTextNames& head_text_names() { return *g_head_text_names; }

// The match is on the prefix, so stretches that carry a running number after the name also count.
int is_out_of_module_name(const char* name) {
  return name != nullptr && std::strncmp(name, kOutOfModule, std::strlen(kOutOfModule)) == 0 ? 1 : 0;
}

void record_full_path(const module_rec& rec, int side, char* out, int absolute) {
  path_join(side, rec.path, out, absolute);
}

const char* record_kind_name(const module_rec& rec) {
  const lang_def* def = record_lang(rec);
  return def != nullptr ? def->name : "";
}

// Without a valid language, out is emptied and -1 is returned. The [CLSJDG] item count is clamped
// to the range 0..8 before class_name_get; for example, a count of 12 uses 8 items.
int record_class_name_of(const module_rec& rec, const char* text, char* out) {
  const lang_def* def = record_lang(rec);
  if (def == nullptr) {
    out[0] = '\0';
    return -1;
  }
  int items = def->clsjdg_count;
  if (items < 0) items = 0;
  if (items > 8) items = 8;
  return class_name_get(text, out, items, def->clsjdgs);
}

// The enclosing class's text wins only when it yields a non-empty name.
void record_class_name(const module_rec& rec, char* out) {
  if (rec.class_entry != nullptr) {
    record_class_name_of(rec, rec.class_entry, out);
    if (out[0] != '\0') return;
  }
  record_class_name_of(rec, rec.module_name, out);
}

// The order is the reverse of record_class_name: the module name comes first, and the enclosing
// class's text is used only when the module name yields nothing.
void record_class_key(const module_rec& rec, char* out) {
  out[0] = '\0';
  if (rec.module_name[0] == '\0' || is_out_of_module_name(rec.module_name)) return;
  record_class_name_of(rec, rec.module_name, out);
  if (out[0] == '\0' && rec.class_entry != nullptr) record_class_name_of(rec, rec.class_entry, out);
}

// Both this function and pair_record_side test after_rec first, so they always agree. With neither
// record, this returns null and the side comes out as 1.
const module_rec* pair_record(const pair_rec& row) {
  return row.after_rec != nullptr ? row.after_rec : row.before_rec;
}

int pair_record_side(const pair_rec& row) { return row.after_rec != nullptr ? 0 : 1; }
