// The line analysis over definitions read from files: the macro entries read
// on demand (also by name outside ASCII in a UTF-16 text), and recogniser
// tables that follow a definition reloaded into its slot.
#include <gtest/gtest.h>

#include "config/lang_def_file.h"
#include "config/lang_def_fixture.h"
#include "def_builder.h"
#include "engine/count/line_passes.h"
#include "engine/count/preprocessor.h"
#include "engine/count/unit_image.h"

namespace {

using test::text_buf;

class DefinitionFile : public test::LangDefTest {};

TEST_F(DefinitionFile, MacroEntriesAreReadOnDemand) {
  ASSERT_EQ(0, load("m.edt", {"[EXTNAME]", "m", "[PREPRO]", "1", "2,0,1,0,0", "#ifdef", "#else", "#endif",
                              "[MACRO]", "2", "AFTER_ONLY,1,1", "BOTH,1,0"}));
  EXPECT_EQ(-1, g_macro_slot);
  const char* text = "#ifdef AFTER_ONLY\na\n#else\nb\n#endif\n";
  text_buf after(text);
  pp_strip(0, after.data(), after.length(), &d(0), 2, 0, 0, kPpFillCount);
  EXPECT_EQ(0, g_macro_slot);
  EXPECT_EQ(std::string("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\na\n\0\0\0\0\0\n\0\n\0\0\0\0\0\0\n", 35), after.str());
  text_buf before(text);
  pp_strip(1, before.data(), before.length(), &d(0), 2, 0, 0, kPpFillCount);
  EXPECT_EQ(std::string("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\n\0\n\0\0\0\0\0\nb\n\0\0\0\0\0\0\n", 35), before.str());
}

TEST_F(DefinitionFile, TablesFollowAReloadedDefinition) {
  ASSERT_EQ(0, load("r.edt", {"[EXTNAME]", "r", "[COMMENT]", "1", "0", "#"}));
  text_buf first("# a\n; b\n");
  EXPECT_EQ(3, measure_comments(first.data(), first.length(), &d(0), 2, 0, 0));

  edt("r.edt", {"[EXTNAME]", "r", "[COMMENT]", "1", "0", ";"});
  std::memset(&d(0), 0, sizeof(lang_def));
  ASSERT_EQ(0, edt_load("r.edt", 0));
  text_buf second("# a\n; b\n");
  EXPECT_EQ(3, measure_comments(second.data(), second.length(), &d(0), 2, 0, 0));
  EXPECT_EQ(std::string("# a\n\0\0\0\n", 8), second.str());
}

// A [MACRO] name outside ASCII decides a UTF-16 text's #ifdef as it does
// the Shift_JIS text's, and the table holds its own names again afterwards.
TEST_F(DefinitionFile, MacroNamesOutsideAsciiInUtf16Texts) {
  const char* name = "\x96\xBC\x91\x4F";  // 名前 in the internal encoding
  ASSERT_EQ(0, load("w.edt", {"[EXTNAME]", "w", "[PREPRO]", "1", "2,0,1,0,0", "#ifdef", "#else", "#endif", "[MACRO]",
                              "1", std::string(name) + ",1,0"}));
  const std::u16string text = u"#ifdef \u540D\u524D\na\n#else\nb\n#endif\n";
  const int units = static_cast<int>(text.size());
  {
    const unit_definitions defs(&d(0), text.data(), units);
    std::vector<char> image = defs.image(text.data(), units);
    pp_strip(0, image.data(), units, &d(0), 2, 0, count_detail::kUnitImageEncoding, kPpFillCount);
    EXPECT_EQ('a', image[10]);
    EXPECT_EQ('\0', image[18]);
  }
  EXPECT_STREQ(name, g_macro_tbl[0].name);

  text_buf sjis(std::string("#ifdef ") + name + "\na\n#else\nb\n#endif\n");
  pp_strip(0, sjis.data(), sjis.length(), &d(0), 2, 0, 2, kPpFillCount);
  EXPECT_EQ('a', sjis.str()[12]);
  EXPECT_EQ('\0', sjis.str()[20]);
}

// The [MACRO] names of a script-block definition are brought into the unit
// image's alphabet too whenever the table holds them, the own ones again
// when the table is read back, and every name is its own again afterwards.
TEST_F(DefinitionFile, ScriptBlockMacroNamesFollowTheTable) {
  const char* inner = "\x8E\xA9\x91\x4F";  // 自前, a name of the script-block definition only
  const char* own = "\x96\xBC\x91\x4F";    // 名前
  ASSERT_EQ(0, load("v.edt", {"[EXTNAME]", "v", "[PREPRO]", "1", "2,0,1,0,0", "#ifdef", "#else", "#endif", "[MACRO]",
                              "1", std::string(inner) + ",1,0"}));
  ASSERT_EQ(0, load("w.edt", {"[EXTNAME]", "w", "[MULTSCR]", "1", "0", "<v>", "</v>", "v", "[PREPRO]", "1",
                              "2,0,1,0,0", "#ifdef", "#else", "#endif", "[MACRO]", "1", std::string(own) + ",1,0"}));
  const std::u16string text = u"\u81EA\u524D \u540D\u524D";
  {
    const unit_definitions defs(&d(1), text.data(), static_cast<int>(text.size()));
    const std::vector<char> image = defs.image(text.data(), static_cast<int>(text.size()));
    edt_macro_load(0);
    unit_macro_names_follow();
    EXPECT_EQ(std::string(image.data(), 2), g_macro_tbl[0].name);
    edt_macro_load(1);
    unit_macro_names_follow();
    EXPECT_EQ(std::string(image.data() + 3, 2), g_macro_tbl[0].name);
  }
  EXPECT_STREQ(own, g_macro_tbl[0].name);
  edt_macro_load(0);
  EXPECT_STREQ(inner, g_macro_tbl[0].name);
}

}  // namespace
