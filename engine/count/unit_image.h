// The one-byte-per-unit image through which UTF-16 texts are cut and
// counted by the byte passes. Byte i of the image stands for unit i of the
// text, so every position, length, column and line of the image is that of
// the units, and a walk steps one unit per character (the passes read the
// image as encoding kUnitImageEncoding: single bytes, no double-byte
// stepping, kUnitBlankByte the full-width blank U+3000).
//
// The image is exact as far as the definitions can tell: a unit below 0x80
// keeps its value; every other unit that occurs in a text of the definition
// in force (or of a script-block definition it names, [MACRO] names
// included) gets a byte of its own from 0x81 up, and the definition texts
// are rewritten into the same alphabet while the passes run
// (unit_definitions); the units that no definition text holds become 0x80,
// which matches nothing. So a comment delimiter "※" or a full-width bracket
// matches exactly where the unit stands, and a U+00A5 or U+203E is never
// taken for '\' or '~'.
//
// The image has room for 124 such units. When the definitions hold more, only
// the units that the file holds too need a byte, and the alphabet is made for
// that file alone. Should even those be too many, the units beyond the room
// become 0x80 in the file and 0xFE in the definition texts: a text holding
// one of them then matches nowhere, but no text ever matches a unit it does
// not hold (the run logs it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/lang_def.h"
#include "engine/count/scan_common.h"

// The units that definition texts hold and their image bytes.
class unit_alphabet {
 public:
  // The image byte of a text's unit u.
  unsigned char byte_of(char16_t u) const {
    if (u < 0x80) return static_cast<unsigned char>(u);
    if (u == 0x3000) return kBlank;
    for (std::size_t k = 0; k < units_.size(); ++k)
      if (units_[k] == u) return bytes_[k];
    return kOther;
  }
  // The byte of unit u in a definition text: kAbsent, which no image holds,
  // for a unit without a byte of its own.
  unsigned char text_byte_of(char16_t u) const {
    const unsigned char b = byte_of(u);
    return b == kOther ? kAbsent : b;
  }
  // Gives u a byte of its own when it has none yet. False when every byte
  // is taken.
  bool add(char16_t u);

  static constexpr unsigned char kOther = 0x80;
  static constexpr unsigned char kBlank = 0xA0;
  // Never in an image: pp_strip fills the directives of a text that module
  // cutting reads with 0xFF.
  static constexpr unsigned char kAbsent = 0xFE;
  // The bytes 0x81..0xFD less kBlank.
  static constexpr std::size_t kRoom = 124;

 private:
  std::vector<char16_t> units_;
  std::vector<unsigned char> bytes_;
};

// While it lives, the texts of a definition and of the script-block
// definitions that its [MULTSCR] items name are held in the image alphabet
// (a text that is ASCII throughout is left as it is), and so are the [MACRO]
// names of those definitions whenever g_macro_tbl holds them
// (unit_macro_names_follow); the destructor puts the own texts back. The
// definitions' units are gathered once per definition and again only when a
// definition's texts changed or definitions were loaded.
// [MULTSCR] keywords stay as they are: the script name is taken from the
// units (utf_modname_get), not from the image.
// A scope made while another lives (a pass inside a cut or count) uses the
// outer one's alphabet.
class unit_definitions {
 public:
  // text[0, units) is the text whose image is to be made: it is read only
  // when the definitions hold more units than the image has room for.
  unit_definitions(lang_def* def, const char16_t* text, int units);
  ~unit_definitions();
  unit_definitions(const unit_definitions&) = delete;
  unit_definitions& operator=(const unit_definitions&) = delete;

  const unit_alphabet& alphabet() const { return alphabet_; }
  // False when some definition unit that the text holds has no byte of its
  // own (texts holding it match nowhere).
  bool exact() const { return exact_; }
  // The image of text[0, units), followed by five NUL bytes.
  std::vector<char> image(const char16_t* text, int units) const;

  // Brings the [MACRO] names in g_macro_tbl into the alphabet when the table
  // was read again since the last call and holds a definition of the scope.
  void follow_macro_table();

 private:
  struct saved_text {
    char* field;
    std::string original;
  };
  lang_def* def_ = nullptr;
  unit_alphabet alphabet_;
  bool exact_ = true;
  std::vector<saved_text> saved_;
  std::vector<saved_text> saved_macros_;  // names in g_macro_tbl while it holds macro_slot_'s entries
  int macro_slot_ = -1;
};

// Called after every load of g_macro_tbl by the passes: while a
// unit_definitions scope lives, its definitions' names are brought into its
// alphabet.
void unit_macro_names_follow();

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
