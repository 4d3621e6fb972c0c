// What the visible run shows, prepared without any widget: the record's
// facts (path, class, module, language, steps), its findings, and the
// source lines around a finding; or the message that says why nothing can
// be shown (a data file that is short, not one of ours, or names a file that
// is gone).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/zoridudevo/analysis.h"
#include "tools/zoridudevo/data_reader.h"

using record_fact_list = std::vector<std::pair<std::string, std::string>>;

struct tool_view {
  std::string message;  // not empty: nothing was analysed, and why
  record_fact_list facts;  // title, value (CP932)
  analysis_result result;
};

// The facts of the analysed record (block) of the image, as the window and
// the page show them: path, class, module, language, start line, steps, and
// the comparison row's steps when it carries one.
record_fact_list record_facts(const pavl_data_image& image, const pavl_side_block& block);

// Reads the data file of the arguments and analyses its record.
tool_view prepare_view(const tool_arguments& args);

// The lines from context lines before to context lines after the file line
// (every line of the record when context is negative), each as "%6d  text"
// and ended by LF; the line itself is marked with ">" in front.
std::string source_excerpt(const analysis_result& result, int line, int context);
