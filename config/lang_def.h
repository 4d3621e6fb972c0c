// The in-memory form of one language definition file (*.edt): how the
// engines read the source files of one extension. The record is carried
// byte for byte in the static-analysis data file, so its layout is fixed at
// 293,608 bytes with natural alignment. The module-head judge keeps its
// body-start and condition entries as one array per field: an array of entry
// structs would pad every entry and grow the record by 3,072 bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// [COMMENT] and [NOCOUNT] item.
struct comment_rec {
  std::int16_t end_count;  // 0..8; 0 runs to the line end
  std::int16_t options;    // bits 0-1 position rule, 4 ignore case, 8 text before belongs to it
  std::int16_t column;     // 0..32767, default 1
  char texts[9][64];       // texts[0] start, texts[1..n] end texts
  char open[5];            // inner nesting pair, 1..4 bytes or empty
  char close[5];
};
static_assert(sizeof(comment_rec) == 592);

// [STRING] item.
struct string_rec {
  char start[16];
  char end[16];
  char escape[16];
};
static_assert(sizeof(string_rec) == 48);

// [CNTSTR] item: a counted token with its run-time nesting counters.
struct cntstr_rec {
  std::int32_t depth;     // kept by the token scan, cleared by module cutting
  std::int32_t openings;  // openings seen, likewise
  std::int16_t options;   // 0..7: 1 count openings only at depth 0, 2 whole word, 4 ignore case
  std::int16_t n;         // closing texts, 0..8
  char texts[9][128];     // texts[0] opening, texts[1..n] closing texts
};
static_assert(sizeof(cntstr_rec) == 1164);

// [MULTJDG] item: a multi-statement separator.
struct multjdg_rec {
  char text[128];
  std::int16_t item;   // -1 or a [CNTSTR] index
  std::int32_t value;  // the separator counts where that item's depth equals this
};
static_assert(sizeof(multjdg_rec) == 136);

// [HEADJDG] item: a module-head judge.
struct headjdg_rec {
  std::int16_t kind;        // 0..7
  std::int16_t class_flag;  // 0..2
  std::int16_t head_item;   // -1 or a [CNTSTR] index
  std::int8_t head_text;    // 0 the opening text, 1..8 a closing text
  std::int8_t head_op;      // 0..5
  std::int32_t head_value;  // -1 or more; -1 means no condition
  std::int16_t body_count;  // body-start entries, 0..8
  std::int16_t body_item[8];
  std::int8_t body_text[8];
  std::int8_t body_op[8];
  std::int32_t body_value[8];
  std::int16_t cond_count;  // condition entries, 0..16
  std::int16_t cond_item[16];
  std::int8_t cond_text[16];
  std::int8_t cond_op[16];
  std::int32_t cond_value[16];
  std::int8_t cond_type[16];  // 0..4
};
static_assert(sizeof(headjdg_rec) == 228);

// [CLSJDG] item: a class keyword.
struct clsjdg_rec {
  char name[32];
  std::int16_t kind;
};
static_assert(sizeof(clsjdg_rec) == 34);

// [MULTSCR] item: an embedded-script block.
struct multscr_rec {
  std::int16_t flag;   // 1: start and end are matched ignoring case
  char start[128];     // wildcard patterns
  char end[128];
  char language[32];   // lang_def name used inside the block
  char keyword[128];   // word after which the block's module name stands
};
static_assert(sizeof(multscr_rec) == 418);

// [PREPRO] item: a pre-processor directive group.
struct prepro_rec {
  std::int16_t n;         // further directive texts 1..8; 0 when the header was invalid
  std::int16_t sense;     // 0..1
  std::int16_t kinds[9];  // 0..2, one per text
  char texts[9][128];     // texts[0] opening, then branch, else and closing directives
};
static_assert(sizeof(prepro_rec) == 1174);

// [CLSEND] and [CLRSTCMT]: one token given by a [CNTSTR] item and text.
struct token_ref_rec {
  std::int16_t flag;
  std::int16_t item;
  std::int16_t text;
  std::int32_t value;
};
static_assert(sizeof(token_ref_rec) == 12);

struct lang_def {
  char name[32];  // [EXTNAME]: the extension served, without dot
  std::int16_t nonum;
  std::int16_t allcount;
  std::int16_t cmtcount;
  std::int16_t spccount;
  std::int16_t comment_count;
  comment_rec comments[128];
  std::int16_t nocount_count;
  comment_rec nocounts[64];
  std::int16_t string_count;
  string_rec strings[8];
  std::int16_t cntstr_count;
  cntstr_rec cntstrs[64];
  std::int16_t multjdg_count;
  multjdg_rec multjdgs[8];
  std::int16_t headjdg_count;
  headjdg_rec headjdgs[64];
  std::int16_t clsjdg_count;
  clsjdg_rec clsjdgs[8];
  std::int16_t multscr_count;
  multscr_rec multscrs[8];
  std::int16_t prepro_count;
  prepro_rec prepros[64];
  std::int16_t macro_count;  // entries are read on demand into g_macro_tbl
  std::int16_t nocomment_count;
  char nocomments[64][128];
  std::int16_t delstr_count;
  char delstrs[16][128];
  token_ref_rec clsend;
  token_ref_rec clrstcmt;
  std::int16_t stdelbyte;
  std::int16_t self_index;  // the slot's own index
  std::int16_t striflg;
  std::int16_t noaddfile_count;
  char noaddfiles[8][32];
  std::int16_t strnotdlmt;
  char stepjoin[32];
};
static_assert(sizeof(lang_def) == 293608);
static_assert(offsetof(lang_def, comments) == 42);
static_assert(offsetof(lang_def, cntstrs) == 114096);
static_assert(offsetof(lang_def, headjdgs) == 189688);
static_assert(offsetof(lang_def, prepros) == 207902);
static_assert(offsetof(lang_def, clsend) == 293284);
static_assert(offsetof(lang_def, stepjoin) == 293574);

// [MACRO] entry of g_macro_tbl.
struct macro_rec {
  char name[64];
  std::int32_t value;
  std::int16_t kind;  // 0 both sides, 1 after-change only, 2 before-change only, 3 never
};

constexpr int kMaxLangDefs = 100;
constexpr int kMaxMacros = 10000;

extern lang_def g_lang_defs[kMaxLangDefs];
extern macro_rec g_macro_tbl[kMaxMacros];
extern int g_macro_slot;  // the definition whose macros g_macro_tbl holds, -1 for none
// Counts the loads and removals of definitions, so that what is derived
// from their files (such as their [MACRO] names) can tell when it is stale.
extern unsigned g_lang_defs_generation;
