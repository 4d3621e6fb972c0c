// Save filters of the result windows and the report kind of a choice.
#include "results/save_choice.h"

#include <cstring>
#include <iterator>

#include "config/text_utils.h"

namespace {

// Window 0's filters in dialog order. A filter's 1-based index is its position plus one. The tag
// filter at index 4 pushes the file- and class-level entries one place later than in
// kCompareFilters, and kFormats' indexes rely on this order.
constexpr save_filter kCountFilters[] = {
    {"Result data(*.csv)", "csv"},        {"Result data(*.html)", "html"},
    {"Result data(*.txt)", "txt"},        {"Tag file(*.tag)", "tag"},
    {"File Result data(*.csv)", "csv"},   {"File Result data(*.html)", "html"},
    {"File Result data(*.txt)", "txt"},   {"Class Result data(*.csv)", "csv"},
    {"Class Result data(*.html)", "html"}, {"Class Result data(*.txt)", "txt"},
};

constexpr save_filter kCompareFilters[] = {
    {"Result data(*.csv)", "csv"},        {"Result data(*.html)", "html"},
    {"Result data(*.txt)", "txt"},        {"File Result data(*.csv)", "csv"},
    {"File Result data(*.html)", "html"}, {"File Result data(*.txt)", "txt"},
    {"Class Result data(*.csv)", "csv"},  {"Class Result data(*.html)", "html"},
    {"Class Result data(*.txt)", "txt"},
};

// Module, file and class kinds of each format, and the filter indexes of the
// file and class levels in each window.
struct format_levels {
  const char* extension;
  int module_kind, file_kind, class_kind;
  int file_filter[2], class_filter[2];
};

// Kinds run module 0-2, tag 3, file 4-6 and class 7-9. For csv in window 0 the file filter is 5,
// "File Result data(*.csv)", and the class filter is 8; in window 1 they are 4 and 7.
constexpr format_levels kFormats[] = {
    {"csv", 0, 4, 7, {5, 4}, {8, 7}},
    {"html", 1, 5, 8, {6, 5}, {9, 8}},
    {"txt", 2, 6, 9, {7, 6}, {10, 9}},
};

}  // namespace

const save_filter* save_filters(int window, int* count) {
  if (window == 0) {
    *count = static_cast<int>(std::size(kCountFilters));
    return kCountFilters;
  }
  *count = static_cast<int>(std::size(kCompareFilters));
  return kCompareFilters;
}

std::string save_name_extension(const char* file_name) {
  if (file_name == nullptr) return std::string();
  const char* base = std::strrchr(file_name, '/');
  base = base != nullptr ? base + 1 : file_name;
  // Only '/' separates folders, so a dot in a folder name is ignored: "a.b/report" gives "" and
  // "x.tar.csv" gives "csv".
  const char* dot = std::strrchr(base, '.');
  return dot != nullptr ? std::string(dot + 1) : std::string();
}

int save_kind_for(int window, const char* file_name, int filter_index) {
  const std::string ext = save_name_extension(file_name);
  if (ext.empty()) return -1;
  const int w = window == 0 ? 0 : 1;
  for (const format_levels& f : kFormats) {
    if (str_compare_mode(ext.c_str(), f.extension, 1) != 0) continue;
    if (filter_index == f.file_filter[w]) return f.file_kind;
    if (filter_index == f.class_filter[w]) return f.class_kind;
    // Any other filter, of this format or of another, gives the module level. For example,
    // "out.html" with filter 5 in window 0, which is the csv file level, gives 1.
    return f.module_kind;
  }
  if (w == 0 && str_compare_mode(ext.c_str(), "tag", 1) == 0) return 3;
  return 0;
}
