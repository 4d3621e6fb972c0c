// UTF-16 twins of single line-analysis and cutting steps, each its byte twin
// over the unit image. See utf_members.h.
#include "engine/count/utf_members.h"

#include "engine/count/comment_scan.h"
#include "engine/count/preprocessor.h"
#include "engine/count/scan_common.h"
#include "engine/count/scan_tables.h"

using count_detail::kUnitImageEncoding;

namespace {

// Units a token scan may read from p on: more than the longest [CNTSTR] text
// (63 bytes) takes, plus the look past its end that the word test makes.
constexpr int kTokenReach = 72;

}  // namespace

int utf_scan_delimited(char16_t* text, int position, int length, const lang_def* def, int* lines, int code,
                       int nesting, int mode) {
  return unit_pass(def, text, length, [&](char* image) {
    return scan_delimited(image, position, length, def, lines, code, nesting, mode, kUnitImageEncoding);
  });
}

int utf_pp_strip(int side, char16_t* text, int length, const lang_def* def, int code, int nesting, char fill) {
  return unit_pass(def, text, length, [&](char* image) {
    return pp_strip(side, image, length, def, code, nesting, kUnitImageEncoding, fill);
  });
}

int utf_token_scan(const char16_t* p, int position, lang_def* def, int* item, int* kind, int code,
                   class_stack_hook* classes) {
  // The image holds the units the scan reads: the one before p (the word
  // test) and those from p up to the reach of a token.
  const int back = position > 0 ? 1 : 0;
  const char16_t* from = p - back;
  int length = back;
  while (length < back + kTokenReach && from[length] != 0) ++length;
  const unit_definitions defs(def, from, length);
  const std::vector<char> image = defs.image(from, length);
  return token_scan(image.data() + back, position, def, item, kind, code, classes);
}

utf_cut_text::utf_cut_text(const char16_t* text, int units, lang_def* def, const sys_settings& settings,
                           module_rec* records, std::int32_t* count, const DEdEvar& conv)
    : defs_(def, text, units),
      image_(defs_.image(text, units)),
      made_(image_),
      names_(image_.data(), made_.data(), text, units) {
  context_.text = image_.data();
  context_.length = units;
  context_.code = settings.delimit;
  context_.nesting = settings.cmtmlflg;
  context_.encoding = kUnitImageEncoding;
  context_.mdcutflg = settings.mdcutflg;
  context_.conv = &conv;
  context_.def = def;
  context_.tables = &scan_tables_of(def);
  context_.records = records;
  context_.count = count;
  context_.capacity = g_record_capacity;
  // The head judges keep what they prepare from a definition's texts, which
  // the image has just rewritten.
  head_cache_reset();
}

int utf_head_judge(utf_cut_text& cut, int position, int token_item, int token_kind, int token_text) {
  return head_judge(cut.context(), position, token_item, token_kind, token_text);
}

int utf_body_end_judge(utf_cut_text& cut, int item, int entry, int body, int* judge_end) {
  return body_end_judge(cut.context(), item, entry, body, judge_end);
}
