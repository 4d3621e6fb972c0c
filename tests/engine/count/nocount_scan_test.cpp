/*
 * Tests the passes that drop no-count regions: strip_nocount over a whole text, scan_nocount over
 * one region, the start and end finders, and the script-block switching through which an HTML-like
 * definition hands its script parts to a loaded C-like definition. Each test builds definitions
 * with def_builder and runs a pass in place over a text_buf. It then compares the returned byte
 * count and the rewritten text, with NUL bytes shown as '~'. The ScriptBlocks fixture adds the js
 * definition to loaded_ before html_ names it, so the script entries can find it by name.
 */
#include "engine/count/nocount_scan.h"

#include <gtest/gtest.h>

#include "config/text_utils.h"
#include "def_builder.h"
#include "engine/count/line_passes.h"
#include "engine/count/script_block.h"

namespace {

using test::def_builder;
using test::text_buf;

// Works on a copy and turns each NUL that a pass writes into '~', so expected texts can be plain
// literals; a '~' already in the input would look the same.
std::string show(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c == '\0') c = '~';
  return r;
}

struct strip_case {
  const char* name;
  std::string text;
  int encoding;
  int expected_removed;
  const char* expected;  // NUL shown as '~'
};

TEST(StripNocount, Regions) {
  def_builder d;
  d.c_like();
  d.nocount("@nc{", {"}nc"});
  d.nocount("SKIP", {}, 1 | 8);  // to the line end, whole word, the whole line
  // Worked numbers for the first case: "@nc{ x" (6) is blanked, the inner line end stays in the
  // text but is counted (1), and "y }nc" with its line end (6) is blanked, so 13 bytes are removed
  // in all.
  const strip_case cases[] = {
      {"a region filling its lines takes its line end", "a\n@nc{ x\ny }nc\nb", 0, 13,
       "a\n~~~~~~\n~~~~~~b"},
      {"a region after code joins it to the next line", "a @nc{x}nc\nb", 0, 9, "a ~~~~~~~~~b"},
      {"blanks after the region go with it", "@nc{x}nc  \t\nb", 0, 12, "~~~~~~~~~~~~b"},
      {"code after the region keeps its line end", "@nc{x}nc y\nb", 0, 9, "~~~~~~~~~y\nb"},
      {"regions nest", "@nc{ @nc{ }nc }nc.", 0, 17, "~~~~~~~~~~~~~~~~~."},
      {"an end text inside a comment is not seen", "@nc{ /* }nc */ }nc.", 0, 18,
       "~~~~~~~~~~~~~~~~~~."},
      {"an end text inside a string is not seen", "@nc{ \"}nc\" }nc.", 0, 14, "~~~~~~~~~~~~~~."},
      {"a start inside a string is no start", "\"@nc{\" @nc{x}nc", 0, 8, "\"@nc{\" ~~~~~~~~"},
      {"a start inside a comment is no start", "/* @nc{ */ x", 0, 0, "/* @nc{ */ x"},
      {"a start without its end stays but counts", "x @nc{ y\nz", 0, 8, "x @nc{ y\nz"},
      {"a line region blanks its whole line", "x SKIP y\nz", 0, 7, "~~~~~~~~~z"},
      {"a line region at the end of the text", "x SKIP y", 0, 6, "~~~~~~~~"},
      {"whole word only", "xSKIP y\n", 0, 0, "xSKIP y\n"},
      // 83 40 is one character whose second byte is "@".
      {"Shift_JIS trail byte equal to the start text", "\x83@nc{x}nc\n", 2, 0, "\x83@nc{x}nc\n"},
  };
  for (const strip_case& c : cases) {
    SCOPED_TRACE(c.name);
    text_buf t(c.text);
    // The return is the number of bytes removed, which can include line ends left in place. The
    // text is rewritten in place, so t.str() shows the result afterwards.
    EXPECT_EQ(c.expected_removed, strip_nocount(t.data(), t.length(), d.get(), 2, 0, c.encoding));
    EXPECT_EQ(c.expected, show(t.str()));
  }
}

TEST(ScanNocount, CountsLinesAndCrLf) {
  def_builder d;
  d.nocount("<<", {">>"});
  text_buf t("<<a\r\nb>>\r\nc");
  int lines = 0;
  // Starting at offset 0, the region and its final CR LF cover "<<a\r\nb>>\r\n", which is 3+2+3+2
  // = 10 bytes. lines counts the one line end crossed inside the region, and that CR LF stays in
  // the text.
  EXPECT_EQ(10, scan_nocount(t.data(), 0, t.length(), d.get(), &lines, 0, 0, 0));
  EXPECT_EQ(1, lines);
  EXPECT_EQ("~~~\r\n~~~~~c", show(t.str()));
}

TEST(NocountFinders, StartModesAndEnds) {
  def_builder d;
  d.nocount("#", {});
  d.nocount("#{", {"}#", "}"}, 4);
  int n = 0;
  // "#" is item 0 with no end texts and "#{" is item 1 with two end texts; mode 0 is expected to
  // give 0, while mode 1 gives 1 and sets n to 2.
  EXPECT_EQ(0, nocount_start_find(0, "#{", 0, d.get(), &n));
  EXPECT_EQ(1, nocount_start_find(1, "#{", 0, d.get(), &n)) << "mode 1 wants end texts";
  EXPECT_EQ(2, n);
  // Of item 1's end texts, "}#" does not match "} x" but "}" does, so 2 is expected; with no match
  // at all the finder gives -1.
  EXPECT_EQ(2, nocount_end_find("} x", 3, d.get(), 1, &n));
  EXPECT_EQ(-1, nocount_end_find("x", 3, d.get(), 1, &n));
}

// An HTML-like file whose script blocks are read by a C-like definition.
class ScriptBlocks : public ::testing::Test {
 protected:
  // js must be in loaded_ before html_'s script entry names "js", or that block would have no
  // definition to switch to.
  void SetUp() override {
    def_builder js;
    js.name("js").comment("//", {}).comment("/*", {"*/"}).string("\"", "\"", "\\");
    loaded_.add(js.get());
    html_.name("html").comment("<!--", {"-->"});
    // "id=" marks where the module name is read, which the switch test below expects as "main" in
    // g_pending_name.
    html_.script("<script*>", "</script>", "js", "id=", 1);
    // No loaded definition is called "nolang", so such blocks are only stepped over, as
    // UnloadedLanguageIsOnlySteppedOver expects.
    html_.script("<?*?>", "?>", "nolang");
    html_.nocount("<nc>", {"</nc>"});
  }
  test::loaded_defs loaded_;
  def_builder html_;
};

TEST_F(ScriptBlocks, MeasureCommentsSwitchesDefinitions) {
  text_buf t(
      "<!-- c -->\n"
      "<SCRIPT type=x>\n// js\nvar a; /* b */\n</script>\n"
      "// html text\n");
  EXPECT_EQ(10 + 5 + 7, measure_comments(t.data(), t.length(), html_.get(), 2, 0, 0));
  EXPECT_EQ(
      "~~~~~~~~~~\n"
      "<SCRIPT type=x>\n~~~~~\nvar a; ~~~~~~~\n</script>\n"
      "// html text\n",
      show(t.str()));
}

TEST_F(ScriptBlocks, StripNocountFollowsBlocks) {
  // Inside the script the region's start text is a string, not a region.
  text_buf t("<script>\"<nc>\"</script><nc>x</nc>");
  // Only "<nc>x</nc>" outside the block counts: 4+1+5 = 10 bytes.
  EXPECT_EQ(10, strip_nocount(t.data(), t.length(), html_.get(), 2, 0, 0));
  EXPECT_EQ("<script>\"<nc>\"</script>~~~~~~~~~~", show(t.str()));
}

TEST_F(ScriptBlocks, UnloadedLanguageIsOnlySteppedOver) {
  text_buf t("<? // x ?>\n<!-- c -->");
  // Only the html comment's 10 bytes count; "// x" inside the unloaded block is not read as a
  // comment.
  EXPECT_EQ(10, measure_comments(t.data(), t.length(), html_.get(), 2, 0, 0));
}

TEST_F(ScriptBlocks, SwitchRecogniserAndModuleName) {
  const char* text = "<script id=main type=x>";
  int item = 99;
  // The whole start tag, 23 bytes, is taken; item is set to 0, the first script entry.
  EXPECT_EQ(23, multscr_switch(&item, text, 0, html_.get(), nullptr, -1));
  EXPECT_EQ(0, item);
  EXPECT_STREQ("main", g_pending_name);

  // js was the only definition added to loaded_, so it sits at index 0 of g_lang_defs.
  const lang_def* js = &g_lang_defs[0];
  // With js current and html_ as the outer definition, the 9-byte end tag matches and item becomes
  // -1.
  EXPECT_EQ(9, multscr_switch(&item, "</SCRIPT>", 0, js, html_.get(), 0));
  EXPECT_EQ(-1, item);
  EXPECT_EQ(0, multscr_switch(&item, "</SCRIPT>", 0, js, html_.get(), -1)) << "outside a block";

  // script_stack keeps the current definition: "<script>" (8 bytes) switches to js, and
  // "</script>" (9 bytes) returns to html_.
  script_stack stack(html_.get());
  script_stack::outcome met;
  EXPECT_EQ(8, stack.step("<script>", 0, &met));
  EXPECT_EQ(script_stack::kStartSwitched, met);
  EXPECT_EQ(js, stack.current());
  EXPECT_EQ(9, stack.step("</script>", 0, &met));
  EXPECT_EQ(script_stack::kEnd, met);
  EXPECT_EQ(html_.get(), stack.current());
}

}  // namespace
