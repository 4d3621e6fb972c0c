// The visible run's contents.
#include "tools/zoridudevo/tool_view.h"

#include <algorithm>
#include <cstdio>

// Comment steps are derived as total minus actual minus empty, computed in long long: 100, 70 and
// 10 give 20. The comparison facts are added only when the row has a comparison row, with a note
// when the record after change is missing.
record_fact_list record_facts(const pavl_data_image& image, const pavl_side_block& b) {
  record_fact_list f;
  f.emplace_back("Path", b.path);
  f.emplace_back("Class", b.class_name);
  f.emplace_back("Module", b.module_name);
  f.emplace_back("Language", b.definition.name);
  f.emplace_back("Start line", std::to_string(b.start_line));
  f.emplace_back("Total steps", std::to_string(b.total_steps));
  f.emplace_back("Actual steps", std::to_string(b.actual_steps));
  f.emplace_back("Comment steps", std::to_string(static_cast<long long>(b.total_steps) - b.actual_steps - b.empty_steps));
  f.emplace_back("Empty steps", std::to_string(b.empty_steps));
  if (image.has_pair == 1) {
    f.emplace_back("New steps", std::to_string(image.pair.new_steps));
    f.emplace_back("Original steps", std::to_string(image.pair.original_steps));
    f.emplace_back("Changed steps", std::to_string(image.pair.changed_steps));
    f.emplace_back("Re-used steps", std::to_string(image.pair.reused_steps));
    f.emplace_back("Deleted steps", std::to_string(image.pair.deleted_steps));
    if (image.after.has_record != 1)
      f.emplace_back("Analysed", "the record before change: the row has only a record before change (a deleted module)");
  }
  return f;
}

tool_view prepare_view(const tool_arguments& args) {
  tool_view view;
  auto image = new_data_image();
  int settings_read = 0;
  std::string fault;
  // On any read failure the view carries only the message, with empty facts and result; the image
  // is freed at return, so the view holds copies of what it shows.
  const int read = pavl_data_read(args.data_file.c_str(), *image, &settings_read, &fault);
  if (read != kDataOk) {
    view.message = pavl_data_message(read, fault);
    return view;
  }
  const int side = analysis_side(*image);
  analyse_record(*image, side, view.result);
  // Facts are shown only when a side was chosen, but a nonzero status sets the message either way.
  if (side >= 0) view.facts = record_facts(*image, side == 1 ? image->before : image->after);
  if (view.result.status != 0) view.message = analysis_message(view.result.status);
  return view;
}

std::string source_excerpt(const analysis_result& r, int line, int context) {
  const int count = static_cast<int>(r.lines.size());
  int first = 0, last = count - 1;
  if (context >= 0) {
    first = std::max(0, line - r.first_line - context);
    last = std::min(count - 1, line - r.first_line + context);
  }
  std::string out;
  for (int i = first; i <= last; ++i) {
    char head[24];
    // The finding's own line is marked with '>', and line numbers are padded to six places.
    std::snprintf(head, sizeof head, "%c%6d  ", r.first_line + i == line ? '>' : ' ', r.first_line + i);
    out += head + r.lines[static_cast<std::size_t>(i)] + "\n";
  }
  return out;
}
