// The one-byte-per-unit image through which UTF-16 texts are cut and
// counted by the byte passes. Byte i of the image stands for unit i of the
// text, so every position, length, column and line of the image is that of
// the units, and a walk steps one unit per character (the passes read the
// image as encoding kUnitImageEncoding: single bytes, no double-byte
// stepping, kUnitBlankByte the full-width blank U+3000).
//
// The image is exact as far as the definitions can tell: a unit below 0x80
// keeps its value; every other unit that occurs in a text of the definition
// in force (or of a script-block definition it names) gets a byte of its own
// from 0x81 up, and the definition texts are rewritten into the same
// alphabet while the passes run (unit_definitions); the units that no
// definition text holds become 0x80, which matches nothing. So a comment
// delimiter "※" or a full-width bracket matches exactly where the unit
// stands, and a U+00A5 or U+203E is never taken for '\' or '~'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/lang_def.h"
#include "engine/count/scan_common.h"

// The units that definition texts hold and their image bytes.
class unit_alphabet {
 public:
  // The image byte of unit u.
  unsigned char byte_of(char16_t u) const {
    if (u < 0x80) return static_cast<unsigned char>(u);
    if (u == 0x3000) return kBlank;
    for (std::size_t k = 0; k < units_.size(); ++k)
      if (units_[k] == u) return bytes_[k];
    return kOther;
  }
  // The image byte of unit u, giving u a byte of its own when it has none
  // yet (0x80 once every byte is taken).
  unsigned char add(char16_t u);
  bool empty() const { return units_.empty(); }

  static constexpr unsigned char kOther = 0x80;
  static constexpr unsigned char kBlank = 0xA0;

 private:
  std::vector<char16_t> units_;
  std::vector<unsigned char> bytes_;
};

// While it lives, the texts of a definition and of the script-block
// definitions that its [MULTSCR] items name are held in the image alphabet
// (a text that is ASCII throughout is left as it is), and so are the
// definition's [MACRO] names in g_macro_tbl; the destructor puts the own
// texts back. The rewritten texts are kept per definition and made again
// only when a definition's texts changed.
// [MULTSCR] keywords stay as they are: the script name is taken from the
// units (utf_modname_get), not from the image.
class unit_definitions {
 public:
  explicit unit_definitions(lang_def* def);
  ~unit_definitions();
  unit_definitions(const unit_definitions&) = delete;
  unit_definitions& operator=(const unit_definitions&) = delete;

  const unit_alphabet& alphabet() const { return alphabet_; }
  // The image of text[0, units), followed by five NUL bytes.
  std::vector<char> image(const char16_t* text, int units) const;

 private:
  struct saved_text {
    char* field;
    std::string original;
  };
  unit_alphabet alphabet_;
  std::vector<saved_text> saved_;
  std::vector<saved_text> saved_macros_;  // names in g_macro_tbl while it holds macro_slot_'s entries
  int macro_slot_ = -1;
};

// While it lives, module names and script names met by module cutting in
// the image `image` (length bytes) are taken from the units instead: unit i
// for image byte i, unless the passes changed that byte (then the byte). The
// sources nest. `untouched` is the image as made, before any pass.
class unit_name_source {
 public:
  unit_name_source(const char* image, const char* untouched, const char16_t* units, int length);
  ~unit_name_source();
  unit_name_source(const unit_name_source&) = delete;
  unit_name_source& operator=(const unit_name_source&) = delete;

  // The source whose image holds p, nullptr when none does.
  static const unit_name_source* of(const char* p);
  // Unit of image position i: the text's unit while the passes left the
  // byte as made, the byte itself otherwise.
  char16_t unit_at(int i) const {
    return image_[i] == untouched_[i] ? units_[i] : static_cast<char16_t>(static_cast<unsigned char>(image_[i]));
  }
  const char* image() const { return image_; }
  const char16_t* units() const { return units_; }

 private:
  const char* image_;
  const char* untouched_;
  const char16_t* units_;
  int length_;
  const unit_name_source* previous_;
};

// The module name that the units at image positions [from, to) give, as the
// byte cutter forms one from a text: runs of units below 0x21 become one
// blank (none at the start), and the result is converted to the internal
// encoding (CP932), not yet cut. *drop_bytes gets the length in that
// encoding of the name's first drop_units units (a kind-5 head's token).
std::string unit_module_name(const unit_name_source& s, int from, int to, int drop_units, std::size_t* drop_bytes);

// The script name after a [MULTSCR] keyword on the line at image position
// p, from the units (utf_modname_get), into g_pending_name in the internal
// encoding. Returns false when no unit source holds p.
bool unit_script_name(int mode, const char* p, const char* keyword);
