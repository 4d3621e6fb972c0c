// The shipped language definitions and default settings file, loaded from
// the build's stage folder the way the program's first start loads them.
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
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

  for (const char* ext : {"c", "h", "cpp", "cc", "cxx", "hpp", "hh", "hxx", "java", "cs", "js", "ts", "py", "sh",
                          "sql", "bas", "cls", "frm"}) {
    const int slot = edt_find_by_name(ext);
    ASSERT_GE(slot, 0) << ext;
    const lang_def& def = g_lang_defs[slot];
    EXPECT_EQ(std::string(g_sys_settings.edt_registry[slot].path), std::string(ext) + ".edt");
    EXPECT_GE(def.comment_count, 1) << ext;
    EXPECT_GE(def.string_count, 1) << ext;
    EXPECT_GE(def.cntstr_count, 1) << ext;
    EXPECT_EQ(def.multjdg_count, 1) << ext;
    // Module rules for the programming languages; none for shell and SQL.
    const std::string e = ext;
    EXPECT_EQ(def.headjdg_count > 0, e != "sh" && e != "sql") << ext;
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
  EXPECT_STREQ(sh.strings[3].start, "<<%s ");  // the trailing blank ends the tag
  EXPECT_STREQ(sh.strings[3].end, "%s");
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
}

// The definitions of further extensions of C and C++ are copies of c.edt and
// cpp.edt that differ only in their first comment line, which names their
// extension, and in their [EXTNAME] value: a rule mended in one is mended
// in all.
TEST(ShippedDefinitionCopies, DifferFromTheirSourceOnlyInTheirHeaderLineAndName) {
  const std::string lang = std::string(MIRTO_SOURCE_DIR) + "/lang/";
  auto lines = [&](const std::string& name) {
    std::vector<std::string> out;
    const std::string text = test::read_bytes(lang + name + ".edt");
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find("\r\n", at);
      out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
      at = end == std::string::npos ? text.size() : end + 2;
    }
    return out;
  };
  for (const auto& [copy, source] : std::vector<std::pair<std::string, std::string>>{
           {"h", "c"}, {"cc", "cpp"}, {"cxx", "cpp"}, {"hpp", "cpp"}, {"hh", "cpp"}, {"hxx", "cpp"}}) {
    const std::vector<std::string> a = lines(copy), b = lines(source);
    ASSERT_EQ(a.size(), b.size()) << copy;
    ASSERT_GT(a.size(), 7u) << copy;
    EXPECT_NE(a[0].find("(." + copy + ")"), std::string::npos) << a[0];
    for (std::size_t i = 1; i < a.size(); ++i) {
      if (b[i - 1] == "[EXTNAME]") {
        EXPECT_EQ(a[i], copy);
        continue;
      }
      EXPECT_EQ(a[i], b[i]) << copy << ".edt line " << i + 1;
    }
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
