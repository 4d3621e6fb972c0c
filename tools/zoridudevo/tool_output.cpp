// Pages and findings file of the static-analysis tool.
#include "tools/zoridudevo/tool_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "config/settings_block.h"
#include "platform/file_io.h"
#include "platform/file_save.h"
#include "tools/zoridudevo/tool_view.h"

namespace {

// title is inserted as it is; value_html must already be escaped by the caller.
void row(std::string& out, const char* title, const std::string& value_html) {
  out += "<tr><th align=\"left\">";
  out += title;
  out += "</th><td>" + value_html + "</td></tr>\r\n";
}

const char* page_head =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
    "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n";

void record_table(std::string& out, const pavl_data_image& image, const pavl_side_block& b) {
  out += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\r\n";
  // Each fact's value is escaped here, its title is not.
  for (const auto& [title, value] : record_facts(image, b)) row(out, title.c_str(), html_escape(value));
  out += "</table>\r\n";
}

void checks_table(std::string& out) {
  out += "<h2>Checks</h2>\r\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\r\n"
         "<tr><th>Code</th><th>Check</th><th>Limit</th><th>Rule</th></tr>\r\n";
  for (const analysis_check& c : analysis_checks()) {
    out += std::string("<tr><td>") + c.code + "</td><td>" + c.title + "</td><td>" +
           (c.limit > 0 ? std::to_string(c.limit) : std::string("-")) + "</td><td>" + html_escape(c.rule) +
           "</td></tr>\r\n";
  }
  out += "</table>\r\n";
}

void findings_table(std::string& out, const analysis_result& r) {
  char heading[64];
  // The heading always shows the count; with no findings it stands alone, without a table.
  std::snprintf(heading, sizeof heading, "<h2>Findings: %zu</h2>\r\n", r.findings.size());
  out += heading;
  if (r.findings.empty()) return;
  out += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\r\n"
         "<tr><th>Line</th><th>Code</th><th>Description</th><th>Source</th></tr>\r\n";
  for (const finding& f : r.findings) {
    const long long index = static_cast<long long>(f.line) - r.first_line;
    const std::string source =
        index >= 0 && index < static_cast<long long>(r.lines.size()) ? r.lines[static_cast<std::size_t>(index)] : "";
    out += "<tr><td align=\"right\">" + std::to_string(f.line) + "</td><td>" + f.code + "</td><td>" +
           html_escape(f.description) + "</td><td><code>" + html_escape(source) + "</code></td></tr>\r\n";
  }
  out += "</table>\r\n";
}

}  // namespace

std::string html_escape(const std::string& text) {
  std::string out;
  // Reserves the input's size; each entity only makes the result longer.
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string csv_field(const std::string& text, bool guard) {
  std::string out = "\"";
  // The apostrophe goes inside the quotes, before the first character: "-1" becomes "'-1" in
  // quotes. Inner quotes are doubled, so a"b becomes "a""b".
  if (guard && !text.empty() && std::strchr("=+-@", text[0]) != nullptr) out += '\'';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string output_folder(const sys_settings& settings, const std::string& subfolder) {
  char base[kPathSize];
  std::memcpy(base, settings.outpath, sizeof base);
  // Only the copy is cut at its last byte, so a text that fills the field still ends in the copy.
  base[sizeof base - 1] = '\0';
  // An empty output folder means the working folder.
  std::string folder = base[0] != '\0' ? base : ".";
  if (!subfolder.empty()) folder += "/" + subfolder;
  return folder;
}

std::string page_name(int row) {
  char name[32];
  // Row 7 gives "00000007.html".
  std::snprintf(name, sizeof name, "%08d.html", row);
  return name;
}

std::string page_html(const pavl_data_image& image, int row, const analysis_result& r) {
  // Side 1 takes the record before change; any other side takes the record after change.
  const pavl_side_block& b = r.side == 1 ? image.before : image.after;
  char title[64];
  std::snprintf(title, sizeof title, "Pavlen-lumo! %08d", row);
  std::string out = page_head;
  out += std::string("<title>") + title + "</title>\r\n</head>\r\n<body>\r\n<h1>" + title + "</h1>\r\n";
  record_table(out, image, b);
  // A record that could not be analysed shows its status message in place of findings; the checks
  // table follows in both cases.
  if (r.status != 0) {
    out += "<p><strong>" + html_escape(analysis_message(r.status)) + "</strong></p>\r\n";
  } else {
    findings_table(out, r);
  }
  checks_table(out);
  out += "</body>\r\n</html>\r\n";
  return out;
}

std::string error_page_html(int row, const std::string& message) {
  char title[64];
  std::snprintf(title, sizeof title, "Pavlen-lumo! %08d", row);
  std::string out = page_head;
  out += std::string("<title>") + title + "</title>\r\n</head>\r\n<body>\r\n<h1>" + title + "</h1>\r\n";
  out += "<p><strong>Nothing was analysed: " + html_escape(message) + "</strong></p>\r\n</body>\r\n</html>\r\n";
  return out;
}

std::string findings_csv(const sys_settings& s, const pavl_side_block& b, const std::vector<finding>& findings) {
  // Each setting gives a 1-based column for the value at the same place in the values list below.
  const std::int32_t columns[6] = {s.csvpatno, s.csvlinno, s.csvdatno, s.csvdscno, s.csvext1no, s.csvext2no};
  const std::int32_t fallback[6] = {1, 2, 3, 4, 0, 0};
  bool any = false;
  int width = 0;
  for (std::int32_t c : columns) {
    // width is the highest column number any setting names. With csvpatno 3, csvlinno 1 and the
    // rest 0, each line is line, empty field, path.
    any = any || c > 0;
    width = std::max<int>(width, c);
  }
  const std::int32_t* use = any ? columns : fallback;
  // When no setting is above 0, the four fallback columns give path, line, code, description.
  if (!any) width = 4;
  std::string out;
  for (const finding& f : findings) {
    const std::string values[6] = {csv_field(b.path, false),       csv_field(std::to_string(f.line), false),
                                   csv_field(f.code, false),       csv_field(f.description, true),
                                   csv_field(b.module_name, true), csv_field(b.class_name, true)};
    std::vector<std::string> cells(static_cast<std::size_t>(width));
    std::vector<bool> taken(static_cast<std::size_t>(width), false);
    for (int k = 0; k < 6; ++k) {
      const int c = use[k];
      // A column below 1 is left out, and a column already filled keeps its first value in the
      // order of the list.
      if (c < 1 || taken[static_cast<std::size_t>(c - 1)]) continue;
      cells[static_cast<std::size_t>(c - 1)] = values[k];
      taken[static_cast<std::size_t>(c - 1)] = true;
    }
    for (int c = 0; c < width; ++c) {
      if (c > 0) out += ',';
      out += cells[static_cast<std::size_t>(c)];
    }
    out += "\r\n";
  }
  return out;
}

int write_whole_file(const std::string& path, const std::string& bytes, std::string* why) {
  platform::FileSave save;
  std::FILE* f = save.open(path.c_str());
  // errno is captured at once, before any later call can change it.
  int error = f == nullptr ? errno : 0;
  if (f != nullptr) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) error = errno;
    // commit is told whether the write succeeded; a commit failure without errno is reported as
    // EIO.
    if (save.commit(error == 0) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  }
  if (f != nullptr && error == 0) return 0;
  // An error of 0 still gives a reason, that of EIO.
  if (why != nullptr) *why = path + " (" + std::strerror(error != 0 ? error : EIO) + ")";
  return -2;
}

int append_findings(const std::string& folder, const sys_settings& s, const std::string& lines, std::string* why) {
  const std::string path = folder + "/" + kFindingsFile;
  char header[sizeof s.csvhdstr];
  std::memcpy(header, s.csvhdstr, sizeof header);
  // The header copy is cut at its last byte; an empty header adds no header line.
  header[sizeof header - 1] = '\0';
  const std::string head = header[0] != '\0' ? std::string(header) + "\r\n" : std::string();
  if (platform::append_lines_whole(path.c_str(), head, lines) == 0) return 0;
  // The reason comes from errno as append_lines_whole left it.
  if (why != nullptr) *why = path + " (" + std::strerror(errno) + ")";
  return -2;
}
