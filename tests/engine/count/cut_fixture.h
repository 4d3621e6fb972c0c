// Helpers for the module-cutting tests: module rules added to a definition
// in code, a fixture that keeps the settings and holds the result arrays,
// and a readable form of the records a cut gives.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/autoexec_file.h"
#include "config/fixed_text.h"
#include "config/lang_def.h"
#include "config/path_join.h"
#include "config/settings_block.h"
#include "def_builder.h"
#include "engine/count/code_conversion.h"
#include "engine/count/module_cut.h"
#include "engine/count/stop_flag.h"
#include "results/result_store.h"

namespace test {

// A [HEADJDG] item: kind, class flag and the head token (value -1: no
// condition).
inline headjdg_rec& add_head(lang_def* d, int kind, int class_flag, int item, int value = -1, int op = 0,
                             int text = 0) {
  headjdg_rec& h = d->headjdgs[d->headjdg_count++];
  std::memset(&h, 0, sizeof h);
  h.kind = static_cast<std::int16_t>(kind);
  h.class_flag = static_cast<std::int16_t>(class_flag);
  h.head_item = static_cast<std::int16_t>(item);
  h.head_text = static_cast<std::int8_t>(text);
  h.head_op = static_cast<std::int8_t>(op);
  h.head_value = value;
  return h;
}

inline void add_body(headjdg_rec& h, int item, int value = -1, int op = 0, int text = 0) {
  const int e = h.body_count++;
  h.body_item[e] = static_cast<std::int16_t>(item);
  h.body_value[e] = value;
  h.body_op[e] = static_cast<std::int8_t>(op);
  h.body_text[e] = static_cast<std::int8_t>(text);
}

inline void add_cond(headjdg_rec& h, int item, int type, int value = -1, int op = 0, int text = 0) {
  const int e = h.cond_count++;
  h.cond_item[e] = static_cast<std::int16_t>(item);
  h.cond_type[e] = static_cast<std::int8_t>(type);
  h.cond_value[e] = value;
  h.cond_op[e] = static_cast<std::int8_t>(op);
  h.cond_text[e] = static_cast<std::int8_t>(text);
}

inline void add_class_keyword(lang_def* d, const char* name, int kind) {
  clsjdg_rec& k = d->clsjdgs[d->clsjdg_count++];
  copy_cut(k.name, name);
  k.kind = static_cast<std::int16_t>(kind);
}

// Tokens of c_rules: the item numbers.
enum : int { kBrace = 0, kParen = 1, kSemi = 2, kClass = 3, kBracket = 4 };

// A small C-like language: comments and strings, braces, parentheses, ";",
// "class" and brackets; a class head (kind 1) and a function head (kind 7,
// the outermost parenthesis) at any depth, both broken by a semicolon;
// classes end at their closing brace.
inline def_builder c_rules(const char* name = "tc") {
  def_builder b;
  b.name(name).c_like();
  b.token("{", {"}"}).token("(", {")"}).token(";", {}).token("class", {}, 2).token("[", {"]"});
  headjdg_rec& cls = add_head(b.get(), 1, 1, kClass);
  add_body(cls, kBrace);
  add_cond(cls, kSemi, 0, 0);
  headjdg_rec& fn = add_head(b.get(), 7, 2, kParen, 1);
  add_body(fn, kBrace);
  add_cond(fn, kSemi, 0, 0);
  add_class_keyword(b.get(), "class", 1);
  b->clsend = {1, kBrace, 1, -1};
  return b;
}

// One record as "name|class|line|start-end".
inline std::string describe(const module_rec& r) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%s|%s|%u|%d-%d", r.module_name, r.class_entry ? r.class_entry : "", r.start_line,
                static_cast<int>(r.range_start), static_cast<int>(r.range_end));
  return buf;
}

// Keeps the settings, the auto-execution settings, the roots and the stop
// flag, and holds result arrays of a given capacity.
class CutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_settings_ = std::make_unique<sys_settings>(g_sys_settings);
    saved_autoexec_ = std::make_unique<autoexec_rec>(g_autoexec);
    std::memset(&g_sys_settings, 0, sizeof g_sys_settings);
    g_sys_settings.lcntknd = 1;
    g_sys_settings.delimit = 2;
    g_sys_settings.mdcutflg = 1;
    g_autoexec.msgmode = 0;
    g_after_root[0] = g_before_root[0] = '\0';
    set_stop(0);
    allocate(100);
  }
  void TearDown() override {
    result_free();
    g_sys_settings = *saved_settings_;
    g_autoexec = *saved_autoexec_;
    g_after_root[0] = g_before_root[0] = '\0';
    set_stop(0);
  }

  void allocate(int capacity) {
    g_sys_settings.mdcutmax = capacity;
    ASSERT_EQ(0, result_alloc());
    after_list_clear();
    before_list_clear();
  }

  // Cuts text as one file into the after-change records, from the current
  // count on; returns the descriptions of the records it added.
  std::vector<std::string> cut(lang_def* def, const std::string& text, int encoding = 0, int bom = 0) {
    text_buf buf(text);
    texts_.push_back(std::make_unique<text_buf>(buf));
    const std::int32_t first = g_after_count;
    int added = -1;
    last_result_ = modcut_file(0, texts_.back()->data(), texts_.back()->length(), def, g_sys_settings,
                               g_after_records, &g_after_count, &added, encoding, conv_, bom);
    EXPECT_EQ(added, g_after_count - first);
    std::vector<std::string> out;
    for (std::int32_t i = first; i < g_after_count; ++i) out.push_back(describe(g_after_records[i]));
    return out;
  }

  const module_rec& rec(int i) const { return g_after_records[i]; }

  DEdEvar conv_;
  int last_result_ = 0;
  std::vector<std::unique_ptr<text_buf>> texts_;

 private:
  std::unique_ptr<sys_settings> saved_settings_;
  std::unique_ptr<autoexec_rec> saved_autoexec_;
};

}  // namespace test
