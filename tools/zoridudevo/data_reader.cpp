// Reading the tool's command line and its data file.
#include "tools/zoridudevo/data_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file_io.h"
#include "tools/zoridudevo/data_check.h"

namespace {

// Lowers each byte of arg before comparing, but not prefix, so prefix must be given in lower case;
// "/N00000001" then matches "/n", and an arg shorter than prefix never matches.
bool starts_nocase(const std::string& arg, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  if (arg.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(arg[i])) != prefix[i]) return false;
  return true;
}

// Equal length plus a prefix match, so "/mlx" is not taken for "/ml" and falls through to the
// later branches.
bool equal_nocase(const std::string& arg, const char* text) {
  return arg.size() == std::strlen(text) && starts_nocase(arg, text);
}

}  // namespace

tool_arguments parse_tool_arguments(const std::vector<std::string>& args) {
  tool_arguments out;
  // Only the first refusal is kept; the remaining arguments are still read, so later switches are
  // still set.
  auto refuse = [&out](const std::string& why) {
    if (out.error.empty()) out.error = why;
  };
  for (const std::string& a : args) {
    if (equal_nocase(a, "/ml")) {
      out.ml = 1;
    } else if (equal_nocase(a, "/exec")) {
      // the launch itself: every command line of the program begins so
    } else if (equal_nocase(a, "/s")) {
      out.hidden = 1;
    } else if (equal_nocase(a, "/r")) {
      out.raw = 1;
    } else if (starts_nocase(a, "/n")) {
      const std::string digits = a.substr(2);
      // Exactly eight decimal digits, so the largest value, 99999999, fits an int; "/n123" or
      // "/n0000000x" gives 0, as does "/n00000000", and all three are refused by the test below.
      const bool eight = digits.size() == 8 && std::all_of(digits.begin(), digits.end(), [](char c) {
                           return c >= '0' && c <= '9';
                         });
      const int row = eight ? std::atoi(digits.c_str()) : 0;
      if (row < 1) refuse("The row number must be eight digits from 00000001 after /n: \"" + a + "\"");
      else out.row = row;
    } else if (starts_nocase(a, "/p")) {
      const std::string name = a.substr(2);
      // A name that is ".", or holds "/" or "..", could lead pages outside the output folder, so
      // it is refused.
      if (name.empty() || name == "." || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        refuse("The result subfolder must be one folder name after /p (not empty, no \"/\", no \"..\"): \"" + a +
               "\"");
      else out.subfolder = name;
    } else if (starts_nocase(a, "/f")) {
      // The rest of the argument is taken as it is, even when empty.
      out.data_file = a.substr(2);
    } else {
      refuse("Unknown argument: \"" + a + "\"");
    }
  }
  // Checked after the loop, so "/n" may come before or after "/s".
  if (out.hidden == 1 && out.row == 0) refuse("The hidden run (/s) needs the row number: /n and eight digits.");
  return out;
}

int pavl_data_read(const char* path, pavl_data_image& image, int* settings_read, std::string* fault) {
  // Zeroed first so that a short file leaves its unread fields at zero.
  std::memset(&image, 0, sizeof image);
  *settings_read = 0;
  if (fault != nullptr) fault->clear();
  std::FILE* f = platform::open_file(path, "rb");
  if (f == nullptr) return kDataNotOpened;
  const std::size_t got = std::fread(&image, 1, sizeof image, f);
  // One byte past the struct is probed only when the struct was filled, to tell an exact size from
  // a longer file.
  const bool longer = got == sizeof image && std::fgetc(f) != EOF;
  platform::close_file(f);
  if (got < sizeof image.magic || std::memcmp(image.magic, kPavlMagic, sizeof image.magic) != 0) {
    // A foreign or too-short file leaves nothing of its bytes in image.
    std::memset(&image, 0, sizeof image);
    return got < sizeof image.magic ? kDataShort : kDataWrongMagic;
  }
  // Set even when the result below is kDataShort or kDataDamaged, as long as the bytes read reach
  // the start of the after member and the output folder ends within its field.
  if (got >= offsetof(pavl_data_image, after) && pavl_outpath_sound(image.settings)) *settings_read = 1;
  // Short is reported before too long, and the field checks run only on an image of exactly the
  // struct's size.
  if (got < sizeof image) return kDataShort;
  if (longer) return kDataTooLong;
  std::string found = pavl_data_fault(image);
  if (found.empty()) return kDataOk;
  if (fault != nullptr) *fault = std::move(found);
  return kDataDamaged;
}

std::string pavl_data_message(int result, const std::string& fault) {
  switch (result) {
    case kDataWrongMagic:
      return "The data file is not a Pavlen-lumo! data file (its magic differs).";
    case kDataNotOpened:
      return "The data file cannot be opened.";
    case kDataShort:
      return "The data file is shorter than a Pavlen-lumo! data file.";
    case kDataTooLong:
      return "The data file is longer than a Pavlen-lumo! data file.";
    case kDataDamaged:
      return "The data file is damaged: " + fault + ".";
    // kDataOk and any unknown code give an empty message.
    default:
      return "";
  }
}

std::unique_ptr<pavl_data_image> new_data_image() {
  auto image = std::make_unique<pavl_data_image>();
  // Clears every byte of the struct, its padding included.
  std::memset(image.get(), 0, sizeof *image);
  return image;
}
