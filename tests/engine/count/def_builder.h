// Builds language definitions in code for the line-analysis tests, and text
// buffers laid out as the passes expect them (five NUL bytes after the text).
#pragma once

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "config/fixed_text.h"
#include "config/lang_def.h"
#include "config/settings_block.h"

namespace test {

class def_builder {
 public:
  // Zeroing the whole definition leaves every count at 0, so the first call of each adder below
  // fills index 0 of its table.
  def_builder() : def_(std::make_unique<lang_def>()) { std::memset(def_.get(), 0, sizeof(lang_def)); }

  lang_def* get() { return def_.get(); }
  lang_def* operator->() { return def_.get(); }

  def_builder& name(const char* n) {
    copy_cut(def_->name, n);
    return *this;
  }
  def_builder& comment(const char* start, std::initializer_list<const char*> ends, int options = 0, int column = 1,
                       const char* open = "", const char* close = "") {
    // Each call fills the next free comment record and then bumps comment_count, so the order of
    // calls is the order of the records.
    fill(def_->comments[def_->comment_count++], start, ends, options, column, open, close);
    return *this;
  }
  def_builder& nocount(const char* start, std::initializer_list<const char*> ends, int options = 0) {
    // No-count records share the comment layout through fill, always with column 1 and empty open
    // and close texts.
    fill(def_->nocounts[def_->nocount_count++], start, ends, options, 1, "", "");
    return *this;
  }
  def_builder& string(const char* start, const char* end, const char* escape) {
    string_rec& s = def_->strings[def_->string_count++];
    copy_cut(s.start, start);
    copy_cut(s.end, end);
    copy_cut(s.escape, escape);
    return *this;
  }
  def_builder& token(const char* open, std::initializer_list<const char*> closes, int options = 0) {
    cntstr_rec& c = def_->cntstrs[def_->cntstr_count++];
    c.options = static_cast<std::int16_t>(options);
    // n counts only the closing texts; the opening text sits in texts[0] and the closings follow
    // it. For example, token("{", {"}"}) gives n = 1, texts[0] = "{" and texts[1] = "}".
    c.n = static_cast<std::int16_t>(closes.size());
    copy_cut(c.texts[0], open);
    int j = 1;
    for (const char* t : closes) copy_cut(c.texts[j++], t);
    return *this;
  }
  def_builder& script(const char* start, const char* end, const char* language, const char* keyword = "",
                      int flag = 0) {
    multscr_rec& m = def_->multscrs[def_->multscr_count++];
    m.flag = static_cast<std::int16_t>(flag);
    copy_cut(m.start, start);
    copy_cut(m.end, end);
    copy_cut(m.language, language);
    copy_cut(m.keyword, keyword);
    return *this;
  }
  // texts: opening directive, then the further ones; kinds one per text.
  def_builder& prepro(int sense, std::initializer_list<const char*> texts, std::initializer_list<int> kinds) {
    prepro_rec& p = def_->prepros[def_->prepro_count++];
    // n counts the texts after the opening directive. For example, prepro(0, {"#ifdef", "#else",
    // "#endif"}, {1, 0, 0}) stores n = 2, texts[0..2] and kinds[0..2].
    p.n = static_cast<std::int16_t>(texts.size() - 1);
    p.sense = static_cast<std::int16_t>(sense);
    int j = 0;
    for (const char* t : texts) copy_cut(p.texts[j++], t);
    j = 0;
    for (int k : kinds) p.kinds[j++] = static_cast<std::int16_t>(k);
    return *this;
  }
  def_builder& nocomment(const char* word) {
    copy_cut(def_->nocomments[def_->nocomment_count++], word);
    return *this;
  }
  def_builder& delstr(const char* word) {
    copy_cut(def_->delstrs[def_->delstr_count++], word);
    return *this;
  }
  // The usual C rules: block and line comments, two string kinds.
  def_builder& c_like() {
    comment("/*", {"*/"});
    // An empty end list gives end_count 0, which is how a comment that runs to the line end is
    // written here.
    comment("//", {});
    string("\"", "\"", "\\");
    string("'", "'", "\\");
    return *this;
  }

 private:
  // Lays out texts[0] as the start and texts[1..end_count] as the ends, the same scheme token uses
  // for its closings.
  static void fill(comment_rec& c, const char* start, std::initializer_list<const char*> ends, int options,
                   int column, const char* open, const char* close) {
    c.end_count = static_cast<std::int16_t>(ends.size());
    c.options = static_cast<std::int16_t>(options);
    c.column = static_cast<std::int16_t>(column);
    copy_cut(c.texts[0], start);
    int j = 1;
    for (const char* t : ends) copy_cut(c.texts[j++], t);
    copy_cut(c.open, open);
    copy_cut(c.close, close);
  }
  std::unique_ptr<lang_def> def_;
};

// A text as the passes see it: its bytes, then five NUL bytes.
class text_buf {
 public:
  // length_ is taken before the five NULs are appended, so length() and str() cover only the text
  // while data() also reaches the trailing NULs.
  explicit text_buf(const std::string& s) : bytes_(s), length_(static_cast<int>(s.size())) { bytes_.append(5, '\0'); }
  char* data() { return bytes_.data(); }
  int length() const { return length_; }
  // Lets a pass that shortens the text in place write the new length back here.
  int* length_ptr() { return &length_; }
  // The first length bytes (NULs inside kept).
  std::string str() const { return std::string(bytes_.data(), length_); }

 private:
  std::string bytes_;
  int length_;
};

// Installs definitions into g_lang_defs slots for script-block tests and
// clears them again.
class loaded_defs {
 public:
  loaded_defs() = default;
  // Clears only the slots this object filled, 0 to count_-1, and sets extfile_count back to 0.
  ~loaded_defs() {
    for (int i = 0; i < count_; ++i) std::memset(&g_lang_defs[i], 0, sizeof(lang_def));
    g_sys_settings.extfile_count = 0;
  }
  // Copies the whole definition into the next global slot and stamps self_index with that slot's
  // number. For example, a second add fills slot 1, sets self_index to 1 and raises extfile_count
  // to 2.
  lang_def* add(const lang_def* d) {
    lang_def* slot = &g_lang_defs[count_];
    std::memcpy(slot, d, sizeof(lang_def));
    slot->self_index = static_cast<std::int16_t>(count_);
    g_sys_settings.extfile_count = ++count_;
    return slot;
  }

 private:
  int count_ = 0;
};

}  // namespace test
