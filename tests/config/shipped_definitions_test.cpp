// The shipped language definitions and default settings file, loaded from
// the build's stage folder the way the program's first start loads them.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config/factory_defaults.h"
#include "config/fixed_text.h"
#include "config/lang_def.h"
#include "config/lang_def_file.h"
#include "config/settings_file.h"
#include "config/startup.h"
#include "config/sysext_load.h"
#include "config/text_utils.h"
#include "lang_def_fixture.h"

namespace {

class ShippedDefinitionsTest : public test::LangDefTest {
 protected:
  void SetUp() override {
    LangDefTest::SetUp();
    copy_cut(g_program_folder, MIRTO_STAGE_DIR);
    set_default_settings();
  }
};

TEST_F(ShippedDefinitionsTest, TheFirstStartLoadsEveryShippedDefinitionWithoutAMessage) {
  ASSERT_EQ(load_sysext(nullptr, 0), 0);
  EXPECT_TRUE(messages_.warnings.empty());

  EXPECT_EQ(g_sys_settings.delimit, 3);
  EXPECT_EQ(g_sys_settings.noneflg, 1);
  EXPECT_EQ(g_sys_settings.eofflg, 1);
  EXPECT_EQ(g_sys_settings.preproct, 1);
  EXPECT_EQ(g_sys_settings.mdcutmax, 1000000);
  EXPECT_EQ(g_sys_settings.foldclr, 1);
  EXPECT_EQ(g_sys_settings.nextlchk, 1);
  EXPECT_EQ(g_sys_settings.mdcutflg, 1);
  EXPECT_EQ(g_sys_settings.webflg, -1);
  EXPECT_STREQ(g_sys_settings.extpath, MIRTO_STAGE_DIR);

  // Every definition in the source tree is registered, by its bare name.
  std::set<std::string> shipped;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(MIRTO_SOURCE_DIR) + "/lang"))
    if (entry.path().extension() == ".edt") shipped.insert(entry.path().filename().string());
  std::set<std::string> registered;
  for (int i = 0; i < count(); ++i) registered.insert(g_sys_settings.edt_registry[i].path);
  EXPECT_EQ(registered, shipped);

  for (const char* ext : {"c", "h", "cpp", "cc", "cxx", "hpp", "hh", "hxx", "java", "cs", "js", "ts", "mjs", "cjs",
                          "jsx", "tsx", "py", "sh", "bash", "sql", "bas", "cls", "frm"}) {
    const int slot = edt_find_by_name(ext);
    ASSERT_GE(slot, 0) << ext;
    const lang_def& def = g_lang_defs[slot];
    EXPECT_EQ(std::string(g_sys_settings.edt_registry[slot].path), std::string(ext) + ".edt");
    EXPECT_GE(def.comment_count, 1) << ext;
    EXPECT_GE(def.string_count, 1) << ext;
    EXPECT_GE(def.cntstr_count, 1) << ext;
    EXPECT_EQ(def.multjdg_count, 1) << ext;
    // Module rules for the programming languages and shell; none for SQL.
    const std::string e = ext;
    EXPECT_EQ(def.headjdg_count > 0, e != "sql") << ext;
  }
}

TEST_F(ShippedDefinitionsTest, TheDefinitionsHoldTheirLanguagesRules) {
  ASSERT_EQ(load_sysext(nullptr, 1), 0);
  const lang_def& c = g_lang_defs[edt_find_by_name("c")];
  EXPECT_STREQ(c.comments[0].texts[0], "//");
  EXPECT_EQ(c.comments[0].end_count, 0);
  EXPECT_STREQ(c.comments[1].texts[1], "*/");
  EXPECT_STREQ(c.strings[0].escape, "\\");
  EXPECT_EQ(c.prepro_count, 3);
  EXPECT_STREQ(c.prepros[2].texts[0], "#ifndef");
  EXPECT_EQ(c.prepros[2].sense, 1);
  EXPECT_EQ(c.prepros[0].kinds[0], 2);
  EXPECT_STREQ(c.prepros[0].texts[3], "#endif");
  EXPECT_EQ(c.multjdgs[0].item, 1);
  EXPECT_STREQ(c.cntstrs[1].texts[0], "(");

  const lang_def& cpp = g_lang_defs[edt_find_by_name("cpp")];
  EXPECT_STREQ(cpp.strings[0].start, "R\"(");
  EXPECT_STREQ(cpp.strings[0].escape, "");
  EXPECT_EQ(cpp.prepro_count, 3);

  const lang_def& sh = g_lang_defs[edt_find_by_name("sh")];
  EXPECT_STREQ(sh.comments[1].texts[0], " #");  // the leading blank is part of the start
  EXPECT_EQ(sh.comments[0].options, 2);
  EXPECT_STREQ(sh.strings[1].start, "<<-%s ");  // before "<<%s ", which would take "-EOF" as "EOF"
  EXPECT_STREQ(sh.strings[1].end, "\t%s");      // the leading TAB: the end line may be indented by TABs
  EXPECT_STREQ(sh.strings[2].start, "<< \\%s ");  // before "<< ", the rest of its line
  EXPECT_STREQ(sh.strings[4].start, "<<%s ");    // the trailing blank ends the tag
  EXPECT_STREQ(sh.strings[4].end, "%s");
  EXPECT_STREQ(sh.strings[4].escape, "\\");     // "<<\\EOF" ends at "EOF"
  EXPECT_STREQ(sh.multjdgs[0].text, "; ");

  const lang_def& py = g_lang_defs[edt_find_by_name("py")];
  EXPECT_STREQ(py.strings[0].start, "\"\"\"");
  EXPECT_EQ(py.strnotdlmt, 1);

  const lang_def& bas = g_lang_defs[edt_find_by_name("bas")];
  EXPECT_STREQ(bas.comments[1].texts[0], "Rem");
  EXPECT_EQ(bas.comments[1].options, 5);
  EXPECT_EQ(bas.striflg, 1);
  EXPECT_STREQ(bas.multjdgs[0].text, ": ");

  EXPECT_EQ(g_lang_defs[edt_find_by_name("cs")].prepro_count, 1);
  EXPECT_EQ(g_lang_defs[edt_find_by_name("java")].strnotdlmt, 1);
  EXPECT_EQ(g_lang_defs[edt_find_by_name("js")].strnotdlmt, 0);
  EXPECT_STREQ(g_lang_defs[edt_find_by_name("js")].strings[0].end, "`,${,}");
}

// The definitions of further extensions of one language are copies of its
// definition: only the header comment line's extension and the name after
// [EXTNAME] differ.
TEST_F(ShippedDefinitionsTest, ExtensionCopiesEqualTheirSourceButForHeaderAndName) {
  const auto lines_of = [](const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream in(test::read_bytes(std::string(MIRTO_SOURCE_DIR) + "/lang/" + name + ".edt"));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  };
  for (const auto& [source, copy] : std::vector<std::pair<std::string, std::string>>{
           {"c", "h"},    {"cpp", "cc"}, {"cpp", "cxx"}, {"cpp", "hpp"}, {"cpp", "hh"}, {"cpp", "hxx"},
           {"js", "mjs"}, {"js", "cjs"},  {"js", "jsx"},   {"ts", "tsx"},   {"sh", "bash"}}) {
    std::vector<std::string> expected = lines_of(source);
    const std::vector<std::string> actual = lines_of(copy);
    ASSERT_FALSE(expected.empty() || actual.empty()) << source;
    // The title line names the copy's own extension; its words may differ
    // ("C header files").
    EXPECT_NE(actual[0].find(" (." + copy + ")."), std::string::npos) << actual[0];
    expected[0] = actual[0];
    const auto name = std::find(expected.begin(), expected.end(), "[EXTNAME]");
    ASSERT_TRUE(name != expected.end() && name + 1 != expected.end()) << source;
    ASSERT_EQ(*(name + 1), source);
    *(name + 1) = copy;
    EXPECT_EQ(actual, expected) << copy << ".edt";
  }
}

TEST_F(ShippedDefinitionsTest, TheDefaultSettingsFileIsInTheFormTheWriterGivesIt) {
  ASSERT_EQ(load_sysext(nullptr, 1), 0);
  g_sys_settings.extpath[0] = '\0';  // the shipped file leaves it to the program folder
  const std::string copy = dir_.file("copy.dat");
  ASSERT_EQ(duzizavi_save(copy.c_str()), 0);
  EXPECT_EQ(test::read_bytes(copy), test::read_bytes(std::string(MIRTO_SOURCE_DIR) + "/lang/duzizavi.dat"));
}

}  // namespace
