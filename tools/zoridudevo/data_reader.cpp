// Reading the tool's command line and its data file.
#include "tools/zoridudevo/data_reader.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file_io.h"

namespace {

bool starts_nocase(const std::string& arg, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  if (arg.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(arg[i])) != prefix[i]) return false;
  return true;
}

template <std::size_t N>
void terminate_text(char (&text)[N]) {
  text[N - 1] = '\0';
}

// The texts the tool reads as NUL-terminated strings end within their
// fields, whatever the file holds.
void terminate_texts(pavl_data_image& image) {
  terminate_text(image.settings.outpath);
  terminate_text(image.settings.csvhdstr);
  for (pavl_side_block* b : {&image.after, &image.before}) {
    terminate_text(b->definition.name);
    terminate_text(b->path);
    terminate_text(b->class_name);
    terminate_text(b->module_name);
  }
}

}  // namespace

tool_arguments parse_tool_arguments(const std::vector<std::string>& args) {
  tool_arguments out;
  for (const std::string& a : args) {
    if (starts_nocase(a, "/ml") && a.size() == 3) {
      out.ml = 1;
    } else if (starts_nocase(a, "/s") && a.size() == 2) {
      out.hidden = 1;
    } else if (starts_nocase(a, "/r") && a.size() == 2) {
      out.raw = 1;
    } else if (starts_nocase(a, "/n") && a.size() > 2) {
      out.row = std::atoi(a.c_str() + 2);
    } else if (starts_nocase(a, "/p") && a.size() > 2) {
      out.subfolder = a.substr(2);
    } else if (starts_nocase(a, "/f")) {
      out.data_file = a.substr(2);
    }
  }
  return out;
}

int pavl_data_read(const char* path, pavl_data_image& image, int* settings_read) {
  std::memset(&image, 0, sizeof image);
  *settings_read = 0;
  std::FILE* f = platform::open_file(path, "rb");
  if (f == nullptr) return kDataNotOpened;
  const std::size_t got = std::fread(&image, 1, sizeof image, f);
  const bool longer = got == sizeof image && std::fgetc(f) != EOF;
  platform::close_file(f);
  if (got < sizeof image.magic || std::memcmp(image.magic, kPavlMagic, sizeof image.magic) != 0) {
    std::memset(&image, 0, sizeof image);
    return got < sizeof image.magic ? kDataShort : kDataWrongMagic;
  }
  terminate_texts(image);
  if (got >= offsetof(pavl_data_image, after)) *settings_read = 1;
  if (got < sizeof image) return kDataShort;
  return longer ? kDataTooLong : kDataOk;
}

const char* pavl_data_message(int result) {
  switch (result) {
    case kDataWrongMagic:
      return "The data file is not a Pavlen-lumo! data file (its magic differs).";
    case kDataNotOpened:
      return "The data file cannot be opened.";
    case kDataShort:
      return "The data file is shorter than a Pavlen-lumo! data file.";
    case kDataTooLong:
      return "The data file is longer than a Pavlen-lumo! data file.";
    default:
      return "";
  }
}

std::unique_ptr<pavl_data_image> new_data_image() {
  auto image = std::make_unique<pavl_data_image>();
  std::memset(image.get(), 0, sizeof *image);
  return image;
}
