// Building, validating and caching the recogniser tables of a definition.
#include "engine/count/scan_tables.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine/count/string_scan.h"

using namespace count_detail;

namespace {

bool is_space_or_tab(unsigned char b) { return b == ' ' || b == '\t'; }

int bounded_length(const char* s, int max) {
  int n = 0;
  while (n < max && s[n] != 0) ++n;
  return n;
}

// The text bytes with which a match of the byte matcher (match_loose,
// match_loose_full) can begin for a pattern whose first byte is p: p itself,
// the other case of a letter when case is ignored (flags value 4), and space
// and TAB for each other.
int loose_firsts(unsigned char p, int flags, unsigned char out[3]) {
  int n = 0;
  out[n++] = p;
  if (flags & 4) {
    if (p >= 'a' && p <= 'z') out[n++] = static_cast<unsigned char>(p - 32);
    if (p >= 'A' && p <= 'Z') out[n++] = static_cast<unsigned char>(p + 32);
  }
  if (is_space_or_tab(p)) out[n++] = p == ' ' ? '\t' : ' ';
  return n;
}

void add_loose(byte_set& set, unsigned char p, int flags) {
  unsigned char f[3];
  int n = loose_firsts(p, flags, f);
  for (int i = 0; i < n; ++i) set.add(f[i]);
}

// First bytes of a wildcard pattern (match_wildcard): a leading "*" or
// blank can take any text, so every byte is possible.
void add_wildcard(byte_set& set, const char* pattern, int mode) {
  unsigned char p = static_cast<unsigned char>(pattern[0]);
  if (p == 0) return;  // an empty pattern never matches
  if (p == '*' || is_space_or_tab(p)) {
    set.add_all();
    return;
  }
  set.add(p);
  if (mode == 1) {
    if (p >= 'a' && p <= 'z') set.add(static_cast<unsigned char>(p - 32));
    if (p >= 'A' && p <= 'Z') set.add(static_cast<unsigned char>(p + 32));
  }
}

template <typename Mask>
void spread(const byte_set& set, Mask* per_byte, Mask bit) {
  for (int b = 0; b < 256; ++b)
    if (set.has(static_cast<unsigned char>(b))) per_byte[b] |= bit;
}

void spread128(const byte_set& set, std::uint64_t (*per_byte)[2], int item) {
  for (int b = 0; b < 256; ++b)
    if (set.has(static_cast<unsigned char>(b))) per_byte[b][item >> 6] |= std::uint64_t{1} << (item & 63);
}

small_byte_set small_of(const byte_set& set) {
  std::uint8_t table[256];
  for (int b = 0; b < 256; ++b) table[b] = set.has(static_cast<unsigned char>(b)) ? 1 : 0;
  return small_set_of(table);
}

void add_line_end_bytes(byte_set& set) {
  set.add('\r');
  set.add('\n');
  set.add(0);
}

std::uint32_t g_build_serial = 0;

void build(scan_tables& t, const lang_def* d) {
  std::memset(&t, 0, sizeof t);
  t.def = d;
  t.build_serial = ++g_build_serial;

  // [COMMENT] starts. An item with an empty start text would match at every
  // byte; such a definition is not meaningful and the item is ignored.
  for (int i = 0; i < comment_items(d); ++i) {
    const comment_rec& c = d->comments[i];
    if (c.texts[0][0] == 0) continue;
    byte_set s{};
    add_loose(s, static_cast<unsigned char>(c.texts[0][0]), c.options);
    spread128(s, t.comment_start, i);
    if (end_texts(c) > 0) t.comment_with_end[i >> 6] |= std::uint64_t{1} << (i & 63);
  }
  for (int i = 0; i < comment_items(d); ++i) {
    const comment_rec& c = d->comments[i];
    byte_set& in = t.comment_inside[i];
    add_line_end_bytes(in);
    byte_set& ends = t.comment_end_first[i];
    for (int j = 1; j <= end_texts(c); ++j) {
      if (c.texts[j][0] == 0)
        ends.add_all();  // match_loose_full takes an empty end text at any byte
      else
        add_loose(ends, static_cast<unsigned char>(c.texts[j][0]), c.options);
    }
    for (int w = 0; w < 4; ++w) in.w[w] |= ends.w[w];
    if (c.open[0] != 0) {
      add_loose(in, static_cast<unsigned char>(c.open[0]), c.options);
      if (c.close[0] != 0) add_loose(in, static_cast<unsigned char>(c.close[0]), c.options);
    }
    byte_set& nested = t.comment_inside_nested[i];
    nested = in;
    for (int b = 0; b < 256; ++b)
      if ((t.comment_start[b][0] & t.comment_with_end[0]) || (t.comment_start[b][1] & t.comment_with_end[1]))
        nested.add(static_cast<unsigned char>(b));
  }

  for (int i = 0; i < nocomment_items(d); ++i) {
    if (d->nocomments[i][0] == 0) continue;
    byte_set s{};
    add_loose(s, static_cast<unsigned char>(d->nocomments[i][0]), 0);
    spread(s, t.nocomment_start, std::uint64_t{1} << i);
  }

  // [STRING] starts are compared byte for byte; the start of a tagged item
  // is the part before "%s". An item whose start is empty is ignored.
  for (int i = 0; i < string_items(d); ++i) {
    const string_rec& s = d->strings[i];
    bool tagged = false;
    for (int k = 0; k < 14 && s.start[k] != 0; ++k)
      if (s.start[k] == '%' && s.start[k + 1] == 's') tagged = true;
    int pair[4];
    if (!tagged && string_operand_of(s, pair)) {
      t.operand_start[static_cast<unsigned char>(s.start[0])] |= static_cast<std::uint8_t>(1u << i);
    } else if (s.start[0] != 0 && !(s.start[0] == '%' && s.start[1] == 's')) {
      t.string_start[static_cast<unsigned char>(s.start[0])] |= static_cast<std::uint8_t>(1u << i);
    }
    byte_set& in = t.string_inside[i];
    add_line_end_bytes(in);
    if (s.escape[0] != 0) in.add(static_cast<unsigned char>(s.escape[0]));
    int fields[6];
    if (!tagged && string_template_of(s, fields)) {
      in.add(static_cast<unsigned char>(s.end[fields[0]]));
      in.add(static_cast<unsigned char>(s.end[fields[2]]));
    } else if (s.end[0] == 0 || (tagged && ((s.end[0] == '%' && s.end[1] == 's') || s.end[0] == '\t'))) {
      // An empty end matches at once; a tag's first byte is not known, nor
      // is the first byte after an end's leading TABs matched apart.
      in.add_all();
    } else {
      in.add(static_cast<unsigned char>(s.end[0]));
    }
  }

  for (int i = 0; i < nocount_items(d); ++i) {
    const comment_rec& c = d->nocounts[i];
    if (c.texts[0][0] == 0) continue;  // match_loose never matches an empty text
    byte_set s{};
    add_loose(s, static_cast<unsigned char>(c.texts[0][0]), c.options);
    spread(s, t.nocount_start, std::uint64_t{1} << i);
    if (end_texts(c) > 0) t.nocount_with_end |= std::uint64_t{1} << i;
  }

  for (int i = 0; i < script_items(d); ++i) {
    const multscr_rec& m = d->multscrs[i];
    byte_set s{};
    add_wildcard(s, m.start, m.flag);
    spread(s, t.script_start, static_cast<std::uint8_t>(1u << i));
  }

  for (int i = 0; i < token_items(d); ++i) {
    const cntstr_rec& c = d->cntstrs[i];
    if (c.texts[0][0] != 0) {
      byte_set s{};
      add_loose(s, static_cast<unsigned char>(c.texts[0][0]), c.options);
      spread(s, t.token_open, std::uint64_t{1} << i);
    }
    byte_set s{};
    for (int j = 1; j <= closing_texts(c); ++j)
      if (c.texts[j][0] != 0) add_loose(s, static_cast<unsigned char>(c.texts[j][0]), c.options);
    spread(s, t.token_close, std::uint64_t{1} << i);
  }

  for (int b = 0; b < 256; ++b) {
    const auto u = static_cast<unsigned char>(b);
    // A line end decides alone too where only openings of that one byte
    // begin at it ("Dlmt" with a line end of one byte): a closing text
    // that begins with a line end also sets its item's depth to 0, which
    // only the general scan does.
    const bool line_end = b == '\r' || b == '\n';
    bool single = (t.token_open[b] | t.token_close[b]) != 0 && !(line_end && t.token_close[b] != 0);
    for (std::uint64_t m = t.token_open[b]; m && single; m &= m - 1) {
      const cntstr_rec& c = d->cntstrs[__builtin_ctzll(m)];
      single = (c.options & 2) == 0 && c.texts[0][1] == 0;
    }
    for (std::uint64_t m = t.token_close[b]; m && single; m &= m - 1) {
      const cntstr_rec& c = d->cntstrs[__builtin_ctzll(m)];
      single = (c.options & 2) == 0;
      for (int j = 1; j <= closing_texts(c) && single; ++j)
        if (c.texts[j][0] != 0 && may_begin_loose(u, static_cast<unsigned char>(c.texts[j][0]), c.options))
          single = c.texts[j][1] == 0;
    }
    t.token_single[b] = single ? 1 : 0;
    if (single || b == '\r' || b == '\n' || (t.token_open[b] | t.token_close[b]) == 0 || t.token_split_count == 16)
      continue;
    // The bytes that may stand second in a longer text at b: the text's
    // second byte by the loose rules, and any blank after a first blank.
    bool split = true;
    scan_tables::token_split_rec& rec = t.token_splits[t.token_split_count];
    byte_set& second = rec.second;
    auto add_second = [&](const char* text, int options) {
      add_loose(second, static_cast<unsigned char>(text[1]), options);
      const auto first = static_cast<unsigned char>(text[0]), next = static_cast<unsigned char>(text[1]);
      if (is_space_or_tab(first) || is_space_or_tab(next)) {
        second.add(' ');
        second.add('\t');
      }
    };
    for (std::uint64_t m = t.token_open[b]; m && split; m &= m - 1) {
      const int i = __builtin_ctzll(m);
      const cntstr_rec& c = d->cntstrs[i];
      if (c.texts[0][1] != 0) {
        add_second(c.texts[0], c.options);
      } else {
        split = (c.options & 2) == 0;
        rec.open1 |= std::uint64_t{1} << i;
      }
    }
    for (std::uint64_t m = t.token_close[b]; m && split; m &= m - 1) {
      const int i = __builtin_ctzll(m);
      const cntstr_rec& c = d->cntstrs[i];
      for (int j = 1; j <= closing_texts(c) && split; ++j) {
        if (c.texts[j][0] == 0 || !may_begin_loose(u, static_cast<unsigned char>(c.texts[j][0]), c.options)) continue;
        if (c.texts[j][1] != 0) {
          add_second(c.texts[j], c.options);
        } else {
          split = (c.options & 2) == 0;
          rec.close1 |= std::uint64_t{1} << i;
        }
      }
    }
    if (split) {
      t.token_split[b] = static_cast<std::uint8_t>(++t.token_split_count);
    } else {
      rec = scan_tables::token_split_rec{};
    }
  }

  for (int i = 0; i < prepro_items(d); ++i) {
    const prepro_rec& p = d->prepros[i];
    if (p.texts[0][0] != 0) {
      byte_set s{};
      add_loose(s, static_cast<unsigned char>(p.texts[0][0]), 0);
      spread(s, t.prepro_start, std::uint64_t{1} << i);
    }
    if (further_directives(p) > 0) t.prepro_with_next |= std::uint64_t{1} << i;
    for (int j = 1; j <= further_directives(p); ++j)
      if (p.texts[j][0] != 0) add_loose(t.prepro_next[i], static_cast<unsigned char>(p.texts[j][0]), 0);
  }

  for (int i = 0; i < prepro_items(d); ++i) {
    byte_set& in = t.prepro_inside[i];
    add_line_end_bytes(in);
    const bool grouped = further_directives(d->prepros[i]) > 0;
    if (grouped) in = t.prepro_next[i], add_line_end_bytes(in);
    for (int b = 0; b < 256; ++b)
      if ((grouped && (t.prepro_start[b] & t.prepro_with_next)) ||
          (t.comment_start[b][0] | t.comment_start[b][1]) || t.string_start[b])
        in.add(static_cast<unsigned char>(b));
  }

  for (int i = 0; i < delstr_items(d); ++i) {
    if (d->delstrs[i][0] == 0) continue;
    byte_set s{};
    add_loose(s, static_cast<unsigned char>(d->delstrs[i][0]), 0);
    spread(s, t.delstr_start, static_cast<std::uint16_t>(1u << i));
  }

  for (int b = 0; b < 256; ++b) {
    std::uint8_t k = 0;
    if (t.comment_start[b][0] | t.comment_start[b][1]) k |= kScanComment;
    if (t.string_start[b]) k |= kScanString;
    if (t.nocount_start[b]) k |= kScanNocount;
    if (t.script_start[b]) k |= kScanScript;
    if (t.token_open[b] | t.token_close[b]) k |= kScanToken;
    if (t.prepro_start[b]) k |= kScanPrepro;
    if (t.delstr_start[b]) k |= kScanDelstr;
    t.kinds[b] = k;
  }

  // Inside a region: its end texts, deeper starts, and the comments and
  // strings that the region steps over whole.
  for (int i = 0; i < nocount_items(d); ++i) {
    const comment_rec& c = d->nocounts[i];
    byte_set& in = t.nocount_inside[i];
    add_line_end_bytes(in);
    for (int j = 1; j <= end_texts(c); ++j)
      if (c.texts[j][0] != 0) add_loose(in, static_cast<unsigned char>(c.texts[j][0]), c.options);
    for (int b = 0; b < 256; ++b)
      if ((t.nocount_start[b] & t.nocount_with_end) || (t.kinds[b] & (kScanComment | kScanString)))
        in.add(static_cast<unsigned char>(b));
  }

  for (int i = 0; i < string_items(d); ++i) {
    const string_rec& sr = d->strings[i];
    int start_len = 0;
    const char* terminator = nullptr;
    scan_tables::string_info& info = t.strings[i];
    info.kind = static_cast<std::int8_t>(string_start_kind(sr, &start_len, &terminator));
    info.start_len = static_cast<std::int8_t>(start_len);
    info.terminator = static_cast<std::int8_t>(terminator - sr.start);
    info.end_at = 0;
    info.end_len = static_cast<std::int8_t>(bounded_length(sr.end, 15));
    info.escape_len = static_cast<std::int8_t>(bounded_length(sr.escape, 15));
    info.region_open = info.region_open_len = info.region_close = info.region_close_len = 0;
    info.operand = info.pair_at = 0;
    info.end_tabs = static_cast<std::int8_t>(string_tag_end_tabs(sr));
    int fields[6];
    if (info.kind == 0 && string_operand_of(sr, fields)) {
      info.end_at = static_cast<std::int8_t>(fields[0]);
      info.end_len = static_cast<std::int8_t>(fields[1]);
      info.operand = 1;
      info.pair_at = static_cast<std::int8_t>(fields[2]);
    }
    if (info.kind == 0 && string_template_of(sr, fields)) {
      info.end_at = static_cast<std::int8_t>(fields[0]);
      info.end_len = static_cast<std::int8_t>(fields[1]);
      info.region_open = static_cast<std::int8_t>(fields[2]);
      info.region_open_len = static_cast<std::int8_t>(fields[3]);
      info.region_close = static_cast<std::int8_t>(fields[4]);
      info.region_close_len = static_cast<std::int8_t>(fields[5]);
      // Inside a code region: the close text, the byte that nests with it,
      // and the comments and strings stepped over whole.
      byte_set& in = t.string_region_inside[i];
      add_line_end_bytes(in);
      in.add(static_cast<unsigned char>(sr.end[fields[4]]));
      in.add(static_cast<unsigned char>(sr.end[fields[2] + fields[3] - 1]));
      for (int b = 0; b < 256; ++b)
        if (t.kinds[b] & (kScanComment | kScanString)) in.add(static_cast<unsigned char>(b));
    }
  }

  for (int i = 0; i < comment_items(d); ++i) {
    t.comment_inside_small[i] = small_of(t.comment_inside[i]);
    t.comment_inside_nested_small[i] = small_of(t.comment_inside_nested[i]);
  }
  for (int i = 0; i < nocount_items(d); ++i) t.nocount_inside_small[i] = small_of(t.nocount_inside[i]);
  for (int i = 0; i < string_items(d); ++i) {
    t.string_inside_small[i] = small_of(t.string_inside[i]);
    t.string_region_inside_small[i] = small_of(t.string_region_inside[i]);
  }
  for (int i = 0; i < prepro_items(d); ++i) t.prepro_inside_small[i] = small_of(t.prepro_inside[i]);
}

// Everything the tables are built from, in a compact form: item counts,
// options and the first bytes of every text that a table covers (the first
// two of a [CNTSTR] text), and the [STRING] items whole (their texts are
// re-read at each string).
class signature_writer {
 public:
  void put(std::uint8_t b) {
    if (n_ < sizeof buf_) buf_[n_] = b;
    ++n_;
  }
  void put16(std::int16_t v) {
    put(static_cast<std::uint8_t>(v & 0xFF));
    put(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  }
  void put_bytes(const void* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) put(static_cast<const std::uint8_t*>(p)[i]);
  }
  const std::uint8_t* data() const { return buf_; }
  std::size_t size() const { return n_; }

 private:
  // Large enough for every item of every kind at its maximum count.
  std::uint8_t buf_[8192];
  std::size_t n_ = 0;
};

void write_signature(signature_writer& w, const lang_def* d) {
  w.put16(d->comment_count);
  for (int i = 0; i < comment_items(d); ++i) {
    const comment_rec& c = d->comments[i];
    w.put16(c.options);
    w.put16(c.end_count);
    for (int j = 0; j <= end_texts(c); ++j) w.put(static_cast<std::uint8_t>(c.texts[j][0]));
    w.put(static_cast<std::uint8_t>(c.open[0]));
    w.put(static_cast<std::uint8_t>(c.close[0]));
  }
  w.put16(d->nocomment_count);
  for (int i = 0; i < nocomment_items(d); ++i) w.put(static_cast<std::uint8_t>(d->nocomments[i][0]));
  w.put16(d->string_count);
  w.put_bytes(d->strings, sizeof(string_rec) * string_items(d));
  w.put16(d->nocount_count);
  for (int i = 0; i < nocount_items(d); ++i) {
    const comment_rec& c = d->nocounts[i];
    w.put16(c.options);
    w.put16(c.end_count);
    for (int j = 0; j <= end_texts(c); ++j) w.put(static_cast<std::uint8_t>(c.texts[j][0]));
  }
  w.put16(d->multscr_count);
  for (int i = 0; i < script_items(d); ++i) {
    const multscr_rec& m = d->multscrs[i];
    w.put16(m.flag);
    w.put(static_cast<std::uint8_t>(m.start[0]));
  }
  w.put16(d->cntstr_count);
  for (int i = 0; i < token_items(d); ++i) {
    const cntstr_rec& c = d->cntstrs[i];
    w.put16(c.options);
    w.put16(c.n);
    for (int j = 0; j <= closing_texts(c); ++j) {
      w.put(static_cast<std::uint8_t>(c.texts[j][0]));
      w.put(c.texts[j][0] != 0 ? static_cast<std::uint8_t>(c.texts[j][1]) : 0);  // token_single, token_splits
    }
  }
  w.put16(d->prepro_count);
  for (int i = 0; i < prepro_items(d); ++i) {
    const prepro_rec& p = d->prepros[i];
    w.put16(p.n);
    for (int j = 0; j <= further_directives(p); ++j) w.put(static_cast<std::uint8_t>(p.texts[j][0]));
  }
  w.put16(d->delstr_count);
  for (int i = 0; i < delstr_items(d); ++i) w.put(static_cast<std::uint8_t>(d->delstrs[i][0]));
}

struct cache_entry {
  const lang_def* def = nullptr;
  std::vector<std::uint8_t> signature;
  std::unique_ptr<scan_tables> tables;
  std::uint32_t checked_in = 0;  // the run (scan_tables_run) in which it was last checked, 0 none
};

// The current run of scan_tables_run scopes: 0 outside every scope. Each
// outermost scope takes a new number, so marks of an earlier run never match.
int g_run_depth = 0;
std::uint32_t g_run_serial = 0;
std::uint32_t g_run_current = 0;
std::uint32_t g_run_id = 0;  // the number the outermost scope took

cache_entry g_slot_cache[kMaxLangDefs];
constexpr int kOtherEntries = 16;
cache_entry g_other_cache[kOtherEntries];
int g_other_next = 0;

// The innermost pin (scan_tables_pin); each links to the one before it.
const scan_tables_pin* g_top_pin = nullptr;

const scan_tables_pin* pin_of(const lang_def* def) {
  for (const scan_tables_pin* p = g_top_pin; p != nullptr; p = p->previous())
    if (p->def() == def) return p;
  return nullptr;
}

cache_entry& entry_for(const lang_def* def) {
  if (def >= g_lang_defs && def < g_lang_defs + kMaxLangDefs) return g_slot_cache[def - g_lang_defs];
  for (cache_entry& e : g_other_cache)
    if (e.def == def) return e;
  // Entries of pinned definitions are passed over.
  for (int tries = 0; tries < kOtherEntries && g_other_cache[g_other_next].def != nullptr &&
                      pin_of(g_other_cache[g_other_next].def) != nullptr;
       ++tries)
    g_other_next = (g_other_next + 1) % kOtherEntries;
  cache_entry& e = g_other_cache[g_other_next];
  g_other_next = (g_other_next + 1) % kOtherEntries;
  e.def = nullptr;
  return e;
}

}  // namespace

void wildcard_first_bytes(const char* pattern, int mode, byte_set& out) { add_wildcard(out, pattern, mode); }

const scan_tables& scan_tables_of(const lang_def* def) {
  if (g_top_pin != nullptr)
    if (const scan_tables_pin* p = pin_of(def)) return *p->tables();
  cache_entry& e = entry_for(def);
  if (g_run_current != 0 && e.checked_in == g_run_current && e.def == def && e.tables) return *e.tables;
  signature_writer w;
  write_signature(w, def);
  if (e.tables && e.def == def && e.signature.size() == w.size() &&
      std::memcmp(e.signature.data(), w.data(), w.size()) == 0) {
    e.checked_in = g_run_current;
    return *e.tables;
  }
  if (!e.tables) e.tables = std::make_unique<scan_tables>();
  build(*e.tables, def);
  e.def = def;
  e.signature.assign(w.data(), w.data() + w.size());
  e.checked_in = g_run_current;
  return *e.tables;
}

scan_tables_run::scan_tables_run() {
  if (g_run_depth++ == 0) {
    if (++g_run_serial == 0) ++g_run_serial;  // 0 stands for no run
    g_run_current = g_run_serial;
    g_run_id = g_run_serial;
  }
}

void scan_tables_recheck() {
  if (g_run_depth == 0) return;
  if (++g_run_serial == 0) ++g_run_serial;
  g_run_current = g_run_serial;
}

std::uint32_t scan_tables_check_serial() { return g_run_current; }

scan_tables_run::~scan_tables_run() {
  if (--g_run_depth == 0) g_run_current = g_run_id = 0;
}

std::uint32_t scan_tables_run_id() { return g_run_id; }

scan_tables_pin::scan_tables_pin(const lang_def* def)
    : def_(def), tables_(&scan_tables_of(def)), previous_(g_top_pin) {
  g_top_pin = this;
}

scan_tables_pin::~scan_tables_pin() { g_top_pin = previous_; }
