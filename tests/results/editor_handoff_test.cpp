/*
 * Tests how result rows are handed to outside programs. build_editor_params turns an option
 * template, a line number and a path into an argument list. The fixture tests check that
 * open_with_editor, open_extdef_in_editor, open_source_at_line, open_compare_sources_at_line and
 * open_selected_link start the configured program, or open a document, through
 * test::FakeProcesses, which records launches, releases, waits and documents for the checks. Each
 * test first sets marks on rows built by fill_count or fill_compare to pick the row it opens. A
 * second marked row or a missing setting makes the row calls return -1 and launch nothing.
 */
#include "results/editor_handoff.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_processes.h"
#include "results/report_fixture.h"

namespace {

using Args = std::vector<std::string>;

TEST(BuildEditorParams, PlacesLineAndPathWhereTheTemplateSays) {
  struct Case {
    const char* tmpl;
    Args expected;
  } cases[] = {
      {"-n%d %s", {"-n12", "/src/a.c"}},
      {"%s:%d", {"/src/a.c:12"}},
      {"--line %d", {"/src/a.c"}},  // no "%s": the path alone
      {"", {"/src/a.c"}},
      {"\"%s\" +%d", {"/src/a.c", "+12"}},
      {"%s %s %d", {"/src/a.c", "/src/a.c", "12"}},
      {"%x %5d 100%% %s", {"%x", "%5d", "100%", "/src/a.c"}},  // nothing else is read
      {"%%d %s", {"%d", "/src/a.c"}},
      {"\"--open at %d\" %s", {"--open at 12", "/src/a.c"}},
  };
  // The template is added to the failure message so that a failing case names itself.
  for (const Case& c : cases) EXPECT_EQ(build_editor_params(c.tmpl, 12, "/src/a.c"), c.expected) << c.tmpl;
}

// Whatever a file name holds, it stays inside the one argument that held
// "%s": never split, never closing a quote of the template.
TEST(BuildEditorParams, HostileNamesStayOneArgument) {
  // These names hold spaces, quote pairs, an escaped quote, a line feed, a two-byte pair and
  // percent signs. Each one must come back byte for byte as a single argument.
  const char* names[] = {
      "/my src/a.c",
      "/src/x\" \"+!touch PWNED\" \"+qa!\" \".c",
      "/src/a\\\" b.c",
      "/src/line\nfeed.c",
      "/src/\x95\x5C\".c",  // a CP932 pair whose trail byte is a backslash
      "/src/%d%s.c",
  };
  // Three templates are tried per name: %s unquoted beside another argument, %s inside template
  // quotes, and no %s at all, which falls back to the bare path.
  for (const char* name : names) {
    EXPECT_EQ(build_editor_params("+%d %s", 7, name), (Args{"+7", name})) << name;
    EXPECT_EQ(build_editor_params("\"%s\"", 7, name), Args{name}) << name;
    EXPECT_EQ(build_editor_params("-g", 7, name), Args{name}) << name;
  }
}

// Writes fixed editor, option and program-folder values into the global settings after the base
// SetUp. The values are copied with strcpy, so they must fit the settings arrays.
class EditorHandoff : public test::ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    std::strcpy(g_sys_settings.editor, "/usr/bin/ed");
    std::strcpy(g_sys_settings.editopt, "+%d %s");
    std::strcpy(g_program_folder, "/prog");
  }
  std::vector<std::string> programs() const {
    std::vector<std::string> out;
    for (const auto& l : fake_.launches) out.push_back(l.program);
    return out;
  }
  test::FakeProcesses fake_;
};

TEST_F(EditorHandoff, EditorGetsThePathAsOneArgument) {
  // open_with_editor passes the path as the only argument even though the template has "+%d". The
  // quotes and spaces in the name stay inside that one argument.
  EXPECT_EQ(open_with_editor("/a b/c\" \"+qa!.c"), 0);
  ASSERT_EQ(fake_.launches.size(), 1u);
  EXPECT_EQ(fake_.launches[0].program, "/usr/bin/ed");
  EXPECT_EQ(fake_.launches[0].args, Args{"/a b/c\" \"+qa!.c"});
  // The launched process is released and never waited on, so the call returns while the editor
  // runs.
  EXPECT_EQ(fake_.released, std::vector<platform::process_id>{fake_.launches[0].id});  // not waited for
  EXPECT_TRUE(fake_.waits.empty());

  // An empty editor setting still returns 0 but launches nothing, so the count stays at 1.
  g_sys_settings.editor[0] = '\0';
  EXPECT_EQ(open_with_editor("x"), 0);
  EXPECT_EQ(fake_.launches.size(), 1u);
}

TEST_F(EditorHandoff, DefinitionFileOpensInItsOwnEditor) {
  // The relative registry path "c.edt" is joined to the program folder, giving /prog/c.edt. The
  // absolute path with a space is passed unchanged as one argument.
  std::strcpy(g_sys_settings.extedit, "/usr/bin/vi");
  std::strcpy(g_sys_settings.edt_registry[0].path, "c.edt");
  std::strcpy(g_sys_settings.edt_registry[1].path, "/defs/my lang.edt");
  open_extdef_in_editor(0);
  open_extdef_in_editor(1);
  open_extdef_in_editor(2);   // nothing registered there
  open_extdef_in_editor(-1);  // no such slot
  // Slots 2 and -1 launch nothing, so four calls give two launches.
  ASSERT_EQ(fake_.launches.size(), 2u);
  EXPECT_EQ(fake_.launches[0].program, "/usr/bin/vi");
  EXPECT_EQ(fake_.launches[0].args, Args{"/prog/c.edt"});
  EXPECT_EQ(fake_.launches[1].args, Args{"/defs/my lang.edt"});

  // With no definition editor set, the call returns 0 without a launch.
  g_sys_settings.extedit[0] = '\0';
  EXPECT_EQ(open_extdef_in_editor(0), 0);
  EXPECT_EQ(fake_.launches.size(), 2u);
}

TEST_F(EditorHandoff, CountRowOpensAtItsModuleLine) {
  fill_count();
  g_after_records[2].marked = 1;  // Foo::run of a.c, line 5 (header comment at 4)
  EXPECT_EQ(open_source_at_line(), 0);
  ASSERT_EQ(fake_.launches.size(), 1u);
  EXPECT_EQ(fake_.launches[0].args, (Args{"+5", "/src/new/a.c"}));

  g_after_records[3].marked = 1;
  // Two marked rows give -1. So does an empty option template, unlike open_with_editor's
  // empty-editor case, which returns 0.
  EXPECT_EQ(open_source_at_line(), -1);  // two rows
  g_after_records[3].marked = 0;
  g_sys_settings.editopt[0] = '\0';
  EXPECT_EQ(open_source_at_line(), -1);
  EXPECT_EQ(fake_.launches.size(), 1u);
}

TEST_F(EditorHandoff, CompareRowOpensBeforeThenAfter) {
  fill_compare();
  g_compare_pairs_tbl[1].pair_marked = 1;  // Foo::run, modified
  EXPECT_EQ(open_compare_sources_at_line(), 0);
  ASSERT_EQ(fake_.launches.size(), 2u);
  EXPECT_EQ(fake_.launches[0].args, (Args{"+4", "/src/old/a.c"}));
  EXPECT_EQ(fake_.launches[1].args, (Args{"+5", "/src/new/a.c"}));

  g_compare_pairs_tbl[1].pair_marked = 0;
  g_compare_pairs_tbl[4].pair_marked = 1;  // deleted: before only
  EXPECT_EQ(open_compare_sources_at_line(), 0);
  ASSERT_EQ(fake_.launches.size(), 3u);
  EXPECT_EQ(fake_.launches[2].args, (Args{"+2", "/src/old/c.c"}));

  g_compare_pairs_tbl[2].pair_marked = 1;
  EXPECT_EQ(open_compare_sources_at_line(), -1);  // two rows
  g_compare_pairs_tbl[2].pair_marked = 0;
  g_sys_settings.editor[0] = '\0';
  EXPECT_EQ(open_compare_sources_at_line(), -1);
  // Putting back a non-empty first byte is enough to get past the empty-editor check.
  g_sys_settings.editor[0] = '/';
  g_compare_pairs_tbl[4].before_rec = nullptr;  // a row without records
  // A row without a before record gives -1 and nothing is launched.
  EXPECT_EQ(open_compare_sources_at_line(), -1);
  EXPECT_EQ(fake_.launches.size(), 3u);
}

// open_selected_link treats the marked row's module_name as a link. It opens the link as a
// document only when webflg is 1 and the text starts with https, http, mailto or file in lower
// case. Upper-case schemes, other schemes and text before the scheme all give -1.
TEST_F(EditorHandoff, LinkOpensOnlyForItsSchemesWithWebflg) {
  fill_count();
  module_rec& r = g_after_records[3];
  r.marked = 1;
  g_sys_settings.webflg = 1;
  struct Case {
    const char* name;
    int result;
  } cases[] = {{"https://example.org/a", 0}, {"http:x", 0},     {"mailto:a@b", 0}, {"file:///tmp/x", 0},
               {"HTTPS://example.org", -1},  {"ftp://x", -1}, {"see http:x", -1}};
  std::vector<std::string> opened;
  for (const Case& c : cases) {
    std::strcpy(r.module_name, c.name);
    EXPECT_EQ(open_selected_link(), c.result) << c.name;
    if (c.result == 0) opened.emplace_back(c.name);
  }
  // The opened documents match, in order, exactly the names whose call returned 0.
  EXPECT_EQ(fake_.documents, opened);

  std::strcpy(r.module_name, "https://example.org/a");
  g_sys_settings.webflg = 0;
  EXPECT_EQ(open_selected_link(), -1);
  // Both 0 and -1 in webflg refuse the link.
  g_sys_settings.webflg = -1;
  EXPECT_EQ(open_selected_link(), -1);
  g_sys_settings.webflg = 1;
  g_after_records[0].marked = 1;
  EXPECT_EQ(open_selected_link(), -1);  // two rows
  EXPECT_EQ(fake_.documents.size(), opened.size());
  // Links only open documents; no process is ever launched for them.
  EXPECT_TRUE(fake_.launches.empty());
}

}  // namespace
