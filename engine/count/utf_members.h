// UTF-16 twins of single steps of line analysis and module cutting: the
// comment scan, the pre-processor pass, the token scan, and the head and
// body-end judges. Texts are 16-bit units in machine order followed by at
// least two zero units; positions, lengths and line counts are in units.
//
// Each runs its byte twin over the unit image of the text (unit_image.h)
// with the definition's texts in the image's alphabet, so both share one
// implementation: positions and lengths in the image are the units', and
// what the twin blanks or rewrites in the image comes back to the units
// (unit_pass). A step that a driver takes inside a whole pass over one image
// runs there as the byte twin; these serve steps taken on their own.
#pragma once

#include <cstdint>
#include <vector>

#include "config/lang_def.h"
#include "config/settings_block.h"
#include "engine/count/head_judge.h"
#include "engine/count/token_scan.h"
#include "engine/count/unit_image.h"
#include "results/result_store.h"

// Runs pass(image) over the unit image of text[0, length) with the
// definition's texts in the image's alphabet, then brings back every byte
// the pass changed: a unit whose byte became NUL becomes 0, one whose byte
// became another value takes that value as its unit (an LF for a CR made
// one, U+00FF for pp_strip's kPpFillCut). Returns what the pass returned.
template <class Pass>
int unit_pass(const lang_def* def, char16_t* text, int length, Pass pass) {
  const unit_definitions defs(const_cast<lang_def*>(def), text, length);
  std::vector<char> image = defs.image(text, length);
  const std::vector<char> made = image;
  const int result = pass(image.data());
  for (int i = 0; i < length; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (image[k] != made[k]) text[i] = static_cast<unsigned char>(image[k]);
  }
  return result;
}

// scan_delimited over units: the length in units of the comment that begins
// at position (0 when none), adding the line ends passed inside it to *lines
// (may be null); mode 1 also sets the comment's units to 0, its line ends
// kept. nesting is [CMTMLFLG].
int utf_scan_delimited(char16_t* text, int position, int length, const lang_def* def, int* lines, int code,
                       int nesting, int mode);

// pp_strip over units: blanks every directive group of the text and
// returns their total length in units. The directive units become 0 with
// fill kPpFillCount, U+00FF with kPpFillCut; the rest it blanks becomes 0.
int utf_pp_strip(int side, char16_t* text, int length, const lang_def* def, int code, int nesting, char fill);

// token_scan over units: p is the text at position (the scan reads the unit
// before p when position is above 0, and from p up to a zero unit). Updates the
// definition's token counters and returns the length in units of the token
// chosen at p, 0 when none, with *item and *kind as token_scan gives them.
int utf_token_scan(const char16_t* p, int position, lang_def* def, int* item, int* kind, int code,
                   class_stack_hook* classes);

// The cutting state of one UTF-16 text for the head judges: the byte
// cutter's context over the unit image of the text (made and read as
// modcut_file makes and reads its own), with module and script names taken
// from the units. Record offsets in it are unit indices, as the byte
// cutter's are byte offsets (utf_modcut_file makes them byte offsets of the
// file). While it lives the definition's texts are in the image's alphabet.
class utf_cut_text {
 public:
  // records[*count] is the open record; settings gives [DELIMIT],
  // [CMTMLFLG] and [MDCUTFLG].
  utf_cut_text(const char16_t* text, int units, lang_def* def, const sys_settings& settings, module_rec* records,
               std::int32_t* count, const DEdEvar& conv);
  utf_cut_text(const utf_cut_text&) = delete;
  utf_cut_text& operator=(const utf_cut_text&) = delete;

  cut_context& context() { return context_; }

 private:
  unit_definitions defs_;
  std::vector<char> image_;
  std::vector<char> made_;
  unit_name_source names_;
  cut_context context_;
};

// head_judge over the text's units: runs the judges for the token (item,
// kind, text) found at position (a unit index). 1 when a module's record was
// newly taken, else 0.
int utf_head_judge(utf_cut_text& cut, int position, int token_item, int token_kind, int token_text);

// body_end_judge over the text's units: follows the body that entry of item
// found at body (a unit index) to its end; *judge_end gets the unit index of
// the first line end after it. 1, or -1 when a type-3 condition fails.
int utf_body_end_judge(utf_cut_text& cut, int item, int entry, int body, int* judge_end);
