// Measures the line-analysis passes of a whole step count over a large C
// source text: the passes run in the order of counting a file, then a walk
// that steps over comments and strings and keeps the counted-token depths
// (as module cutting and the multi-statement count do). Prints MB/s per
// pass and for the whole count; then the whole count of one file over its
// bytes (count_file) against the same text as UTF-16 units (utf_count_file),
// each in MB/s of the byte text.
//
// Usage: linebench [file]   (without a file a ~4 MB C text is generated)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_text.h"
#include "config/factory_defaults.h"
#include "config/fixed_text.h"
#include "config/lang_def.h"
#include "config/settings_block.h"
#include "engine/count/comment_scan.h"
#include "engine/count/line_passes.h"
#include "engine/count/nocount_scan.h"
#include "engine/count/preprocessor.h"
#include "engine/count/step_count.h"
#include "engine/count/string_scan.h"
#include "engine/count/token_scan.h"
#include "engine/count/utf_step_count.h"
#include "platform/codepage.h"

namespace {

constexpr int kCode = 2;  // LF line ends

void add_comment(lang_def& d, const char* start, const char* end) {
  comment_rec& c = d.comments[d.comment_count++];
  c.column = 1;
  copy_cut(c.texts[0], start);
  if (end[0]) {
    c.end_count = 1;
    copy_cut(c.texts[1], end);
  }
}

void add_string(lang_def& d, const char* quote) {
  string_rec& s = d.strings[d.string_count++];
  copy_cut(s.start, quote);
  copy_cut(s.end, quote);
  copy_cut(s.escape, "\\");
}

void add_token(lang_def& d, const char* open, const char* close) {
  cntstr_rec& c = d.cntstrs[d.cntstr_count++];
  c.n = 1;
  copy_cut(c.texts[0], open);
  copy_cut(c.texts[1], close);
}

void add_prepro(lang_def& d, int kind, std::initializer_list<const char*> texts) {
  prepro_rec& p = d.prepros[d.prepro_count++];
  p.n = static_cast<std::int16_t>(texts.size() - 1);
  int j = 0;
  for (const char* t : texts) copy_cut(p.texts[j++], t);
  p.kinds[0] = static_cast<std::int16_t>(kind);
  if (p.n >= 3) p.kinds[1] = 2;  // #elif holds an expression
}

// A definition as a C definition file would give it.
void build_c_def(lang_def& d) {
  std::memset(&d, 0, sizeof d);
  copy_cut(d.name, "c");
  add_comment(d, "/*", "*/");
  add_comment(d, "//", "");
  add_string(d, "\"");
  add_string(d, "'");
  // A region not to count that the text never holds, so that its pass
  // walks the whole text.
  comment_rec& nc = d.nocounts[d.nocount_count++];
  nc.column = 1;
  nc.end_count = 1;
  copy_cut(nc.texts[0], "/*@nocount");
  copy_cut(nc.texts[1], "@*/");
  add_token(d, "{", "}");
  add_token(d, "(", ")");
  add_token(d, "[", "]");
  add_prepro(d, 2, {"#if", "#elif", "#else", "#endif"});
  add_prepro(d, 1, {"#ifdef", "#else", "#endif"});
  add_prepro(d, 1, {"#ifndef", "#else", "#endif"});
  d.prepros[2].sense = 1;
  add_prepro(d, 0, {"#define"});
  add_prepro(d, 0, {"#include"});
  add_prepro(d, 0, {"#pragma"});
  d.self_index = 0;
  const char* names[] = {"DEBUG", "USE_FAST_PATH", "PLATFORM_LINUX", "HAVE_CONFIG_H", "VERSION"};
  int n = 0;
  for (const char* name : names) {
    macro_rec& m = g_macro_tbl[n++];
    copy_cut(m.name, name);
    m.value = n;
  }
  d.macro_count = static_cast<std::int16_t>(n);
  g_macro_slot = 0;
}

using clock_type = std::chrono::steady_clock;

struct pass_time {
  const char* name;
  double seconds = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::string source = argc > 1 ? bench::read_whole(argv[1]) : bench::generate_c(4u << 20);
  if (source.empty()) {
    std::fprintf(stderr, "nothing to measure\n");
    return 1;
  }
  auto def = std::make_unique<lang_def>();
  build_c_def(*def);
  const int length = static_cast<int>(source.size());
  const double mb = source.size() / 1e6;
  std::vector<char> buf(source.size() + 5);

  enum { kCount0, kNocount, kTotal, kEmpty, kPrepro, kComments, kDelstr, kTrim, kRemove, kSqueeze, kActual, kPasses };
  pass_time times[kPasses] = {{"count_lines (before)"}, {"strip_nocount"},    {"count_lines (total)"},
                              {"count_empty_lines"},    {"pp_strip"},         {"measure_comments"},
                              {"blank_delstr+columns"}, {"trim_line_blanks"}, {"remove_blank_lines"},
                              {"squeeze_nuls"},         {"count_lines (actual)"}};
  double token_seconds = 0;
  const int rounds = 5;
  long checksum = 0;
  for (int r = 0; r < rounds; ++r) {
    std::memcpy(buf.data(), source.data(), source.size());
    std::memset(buf.data() + source.size(), 0, 5);
    char* text = buf.data();
    int len = length;
    auto timed = [&](int k, auto&& fn) {
      auto t0 = clock_type::now();
      fn();
      times[k].seconds += std::chrono::duration<double>(clock_type::now() - t0).count();
    };
    timed(kCount0, [&] { checksum += count_lines(text, len, kCode, 1); });
    timed(kNocount, [&] { checksum += strip_nocount(text, len, def.get(), kCode, 0, 2); });
    timed(kTotal, [&] { checksum += count_lines(text, len, kCode, 1); });
    timed(kEmpty, [&] { checksum += count_empty_lines(text, len, kCode, 2, 1); });
    timed(kPrepro, [&] { checksum += pp_strip(0, text, len, def.get(), kCode, 0, 2, kPpFillCount); });
    timed(kComments, [&] { checksum += measure_comments(text, len, def.get(), kCode, 0, 2); });
    timed(kDelstr, [&] {
      blank_delstr(text, len, def.get(), kCode, 2);
      blank_fixed_columns(text, len, def.get(), kCode);
    });
    timed(kTrim, [&] { trim_line_blanks(text, len, def.get(), kCode, 2, 2); });
    timed(kRemove, [&] { checksum += remove_blank_lines(text, len, kCode); });
    timed(kSqueeze, [&] { squeeze_nuls(text, &len); });
    timed(kActual, [&] { checksum += count_lines(text, len, kCode, 1); });

    // The token walk over the original text.
    std::memcpy(buf.data(), source.data(), source.size());
    for (int k = 0; k < def->cntstr_count; ++k) def->cntstrs[k].depth = def->cntstrs[k].openings = 0;
    auto t0 = clock_type::now();
    const scan_tables& t = scan_tables_of(def.get());
    int lines = 0;
    for (int i = 0; i < length;) {
      int n = scan_delimited(t, buf.data(), i, length, &lines, kCode, 0, 0, 2);
      if (n == 0) n = scan_string_literal(t, buf.data(), i, length, &lines, kCode, 2);
      if (n == 0) {
        int item = -1, kind = 0;
        n = token_scan(t, def.get(), buf.data() + i, i, &item, &kind, kCode, nullptr);
      }
      i += n > 0 ? n : 1;
    }
    token_seconds += std::chrono::duration<double>(clock_type::now() - t0).count();
    checksum += def->cntstrs[0].openings + lines;
  }

  std::printf("text: %.2f MB, %d rounds\n", mb, rounds);
  double total = 0;
  for (const pass_time& p : times) {
    double s = p.seconds / rounds;
    total += s;
    std::printf("  %-22s %9.1f MB/s\n", p.name, mb / s);
  }
  std::printf("  %-22s %9.1f MB/s\n", "whole count", mb / total);
  std::printf("  %-22s %9.1f MB/s\n", "token walk", mb / (token_seconds / rounds));

  // count_file over the bytes against utf_count_file over the same text as
  // UTF-16 units (CP932 widened; an ASCII text has as many units as bytes).
  set_default_settings();
  g_sys_settings.delimit = kCode;
  const std::u16string wide = platform::cp932_to_utf16(source);
  std::vector<char16_t> units(wide.size() + 3);
  double byte_seconds = 0, unit_seconds = 0;
  for (int r = 0; r < rounds; ++r) {
    module_rec rec{};
    std::memcpy(buf.data(), source.data(), source.size());
    std::memset(buf.data() + source.size(), 0, 5);
    int len = length;
    auto t0 = clock_type::now();
    count_file(0, buf.data(), &len, &g_sys_settings, def.get(), &rec, kCountModeCount);
    byte_seconds += std::chrono::duration<double>(clock_type::now() - t0).count();
    checksum += rec.actual_steps;

    module_rec wrec{};
    std::copy(wide.begin(), wide.end(), units.begin());
    std::fill(units.begin() + static_cast<long>(wide.size()), units.end(), char16_t{0});
    int n = static_cast<int>(wide.size());
    t0 = clock_type::now();
    utf_count_file(0, units.data(), &n, &g_sys_settings, def.get(), &wrec, kCountModeCount);
    unit_seconds += std::chrono::duration<double>(clock_type::now() - t0).count();
    checksum += wrec.actual_steps;
  }
  std::printf("  %-22s %9.1f MB/s\n", "count_file (bytes)", mb / (byte_seconds / rounds));
  std::printf("  %-22s %9.1f MB/s (%.2fx the byte count's time)\n", "utf_count_file (units)",
              mb / (unit_seconds / rounds), unit_seconds / byte_seconds);
  std::printf("(checksum %ld)\n", checksum);
  return 0;
}
