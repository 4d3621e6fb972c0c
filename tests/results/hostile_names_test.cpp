// File and module names that hold what a report format gives a meaning to
// (quotes, commas, formula starts, markup) come out of every writer as the
// text they are: one CSV cell that reads back as the name, HTML text that
// adds no element or attribute.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/keyword_state.h"
#include "report_fixture.h"
#include "results/marks.h"
#include "results/report_rules.h"
#include "results/report_save.h"

namespace {

using Row = std::vector<std::string>;

// Reads CSV as a spreadsheet does: quoted cells may hold commas, doubled
// quotes and line ends; lines end with CR LF.
std::vector<Row> parse_csv(const std::string& text) {
  // This parser walks the text once. `quoted` tells whether the current character sits inside a
  // quoted part of the cell.
  std::vector<Row> rows;
  Row row;
  std::string cell;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote adds one quote and skips the second, so "a""b" reads as a"b.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(cell);
      cell.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      row.push_back(cell);
      rows.push_back(row);
      row.clear();
      cell.clear();
      ++i;
    } else {
      cell += c;
    }
  }
  // A last row without CR LF is never pushed, so the row counts below rely on the writers ending
  // every line with CR LF.
  return rows;
}

struct Hostile {
  const char* what;
  const char* file;  // relative to the after root
  const char* name;
};

// Each entry pairs a path under the after root with a module name that starts a formula, holds
// quotes or commas, or opens markup. `what` labels the failures.
const Hostile kHostile[] = {
    {"formula name", "q\"uote.c", "=HYPERLINK(\"http://evil\",\"click\")"},
    {"markup path", "<img src=x onerror=alert(1)>.c", "operator<"},
    {"template head", "a&amp;b.c", "struct power<N,"},
    {"at sign", "x\" \"+!touch PWNED\" \"+qa!\" \".c", "@SUM(A1)"},
    {"plus and minus", "-rf.c", "+x-1"},
};

// What a spreadsheet shows for a name written as a text cell.
std::string as_text(const std::string& s) {
  // Names starting with =, +, - or @ are expected with a leading apostrophe, so "+x-1" becomes
  // "'+x-1". Other names, including the empty one, are unchanged.
  return !s.empty() && (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@') ? "'" + s : s;
}

class HostileNames : public test::ReportFixture {
 protected:
  // Every save overwrites the same scratch file, checks that the save returned 0 and returns the
  // bytes written.
  std::string save(bool compare, int kind) {
    const std::string path = scratch_.file("report");
    EXPECT_EQ(compare ? save_compare_report(kind, path.c_str(), nullptr, 0)
                      : save_count_report(kind, path.c_str(), nullptr),
              0);
    return test::read_bytes(path);
  }
  // Resetting the after count makes this name the only record on side 0, and all of it is marked.
  void one_count_record(const Hostile& h) {
    g_current_side = 0;
    g_after_count = 0;
    add_record(g_after_records, g_after_count, h.file, h.name, 10, 5, 2, 100, 10, 1, 3);
    mark_all_mod();
  }
  // Starts from the fixture's compare result and renames both records of row 1. Only pair 1 stays
  // marked.
  void one_compare_row(const Hostile& h) {
    fill_compare();
    g_after_records[1].path = h.file;
    std::strcpy(g_after_records[1].module_name, h.name);
    g_before_records[1].path = h.file;
    std::strcpy(g_before_records[1].module_name, h.name);
    for (int i = 0; i < g_pair_count; ++i) g_compare_pairs_tbl[i].pair_marked = i == 1 ? 1 : 0;
  }
};

TEST_F(HostileNames, CsvCellsReadBackAsTheNames) {
  // A keyword column titled with a comma and quotes makes the header's last cell test quoting as
  // well.
  set_keyword_slots(1);
  search_title_set(0, "a,\"b\"");
  for (const Hostile& h : kHostile) {
    const std::string path = std::string("/src/new/") + h.file;
    one_count_record(h);
    std::vector<Row> rows = parse_csv(save(false, result_csv));
    // Three CR LF rows come back; a comma or quote in a name that broke out of its cell would
    // change the row or cell counts.
    ASSERT_EQ(rows.size(), 3u) << h.what;
    EXPECT_EQ(rows[0].back(), "a,\"b\"") << h.what;
    EXPECT_EQ(rows[1], (Row{path, as_text(h.name), "c", "10", "5", "10.0", "3"})) << h.what;

    rows = parse_csv(save(false, class_module_csv));
    ASSERT_EQ(rows.size(), 3u) << h.what;
    EXPECT_EQ(rows[1].size(), 8u) << h.what;
    EXPECT_EQ(rows[1][0], path) << h.what;

    // The file-level save consumes the marks, so they are set again before it.
    mark_all_mod();
    rows = parse_csv(save(false, file_result_csv));
    ASSERT_EQ(rows.size(), 3u) << h.what;
    EXPECT_EQ(rows[1], (Row{path, "10", "5", "10.0", "3"})) << h.what;

    one_compare_row(h);
    rows = parse_csv(save(true, result_csv));
    ASSERT_EQ(rows.size(), 3u) << h.what;
    // The compare row must have as many cells as the header. A name that split its cell would
    // break this.
    ASSERT_EQ(rows[1].size(), rows[0].size()) << h.what;
    EXPECT_EQ(rows[1][0], path) << h.what;
    EXPECT_EQ(rows[1][1], std::string("/src/old/") + h.file) << h.what;
    EXPECT_EQ(rows[1][2], as_text(h.name)) << h.what;
  }
}

TEST_F(HostileNames, HtmlHoldsTheNamesAsText) {
  for (const Hostile& h : kHostile) {
    one_count_record(h);
    for (int kind : {result_html, file_result_html, class_result_html}) {
      mark_all_mod();  // the file and class levels consume the marks
      const std::string page = save(false, kind);
      // Raw markup from a name must not survive. "operator<<" would appear only if "operator<"
      // were written unescaped before the closing "</font>".
      EXPECT_EQ(page.find("<img"), std::string::npos) << h.what << " " << kind;
      EXPECT_EQ(page.find("operator<<"), std::string::npos) << h.what << " " << kind;
      EXPECT_EQ(page.find("power<N"), std::string::npos) << h.what << " " << kind;
      // The & of "a&amp;b" must itself become &amp;, so the literal text never appears.
      EXPECT_EQ(page.find("a&amp;b"), std::string::npos) << h.what << " " << kind;  // & itself escaped
    }
    mark_all_mod();
    const std::string page = save(false, result_html);
    // The exact cell is expected, with html_escape used to build the text it should hold.
    EXPECT_NE(page.find("<font>/src/new/" + html_escape(h.file) + "</font>"), std::string::npos) << h.what;
    EXPECT_NE(page.find("<font>" + html_escape(h.name) + "</font>"), std::string::npos) << h.what;

    one_compare_row(h);
    const std::string compare_page = save(true, result_html);
    EXPECT_EQ(compare_page.find("<img"), std::string::npos) << h.what;
    EXPECT_NE(compare_page.find("<font>" + html_escape(h.name) + "</font>"), std::string::npos) << h.what;
  }
  // The one fixed check of html_escape: <, >, " and & each become entities, and an existing entity
  // is escaped again.
  EXPECT_EQ(html_escape("<a href=\"x\">&amp;</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;");
}

// csv_text_cell always quotes. csv_bare_cell quotes only when the text holds a quote or a comma,
// or starts like a formula. Both put an apostrophe before a leading =, +, - or @, but only at the
// start: "x-" is unchanged.
TEST(CsvCells, TextAndBareCells) {
  struct Case {
    const char* text;
    const char* text_cell;
    const char* bare_cell;
  } cases[] = {
      {"plain", "\"plain\"", "plain"},
      {"a\"b", "\"a\"\"b\"", "\"a\"\"b\""},
      {"a,b", "\"a,b\"", "\"a,b\""},
      {"=1+2", "\"'=1+2\"", "\"'=1+2\""},
      {"-x", "\"'-x\"", "\"'-x\""},
      {"x-", "\"x-\"", "x-"},
      {"", "\"\"", ""},
      {"\x95\x5C", "\"\x95\x5C\"", "\x95\x5C"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(csv_text_cell(c.text), c.text_cell) << c.text;
    EXPECT_EQ(csv_bare_cell(c.text), c.bare_cell) << c.text;
  }
  // A null text gives a quoted empty cell, like the empty string.
  EXPECT_EQ(csv_text_cell(nullptr), "\"\"");
}

}  // namespace
