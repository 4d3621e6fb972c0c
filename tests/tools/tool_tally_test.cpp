// A file counted by module, each record handed to the staged tool through
// the program's own data file and command line, and the tool's findings file
// tallied by the program: every record's tally equals the findings on its
// page, for UTF-16 files in either byte order, with or without a byte-order
// mark, one whose first lines hold characters with a zero low byte, and for
// 8-bit files, under the shipped AUTO line ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/path_join.h"
#include "config/pavl_state.h"
#include "config/startup.h"
#include "engine/count/code_conversion.h"
#include "engine/count/findings_tally.h"
#include "engine/count/module_cut.h"
#include "engine/count/step_count.h"
#include "platform/process.h"
#include "results/pavl_data_file.h"
#include "results/pavl_launch.h"
#include "results/result_store.h"
#include "tools/run_tool.h"
#include "tools/tool_fixture.h"
#include "tools/zoridudevo/tool_output.h"

namespace fs = std::filesystem;

namespace {

// The text in the form: 0 bytes, 1 UTF-16LE, 2 UTF-16BE; with a byte-order
// mark when asked.
std::string encoded(const std::u16string& text, int form, bool bom) {
  std::string out;
  if (form == 0) {
    for (char16_t u : text) out += static_cast<char>(u);
    return out;
  }
  const std::u16string all = bom ? u"\uFEFF" + text : text;
  for (char16_t u : all) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += form == 2 ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

// The number in the page's "Findings: N" heading, -1 when it has none.
int findings_on_page(const std::string& page) {
  const std::size_t at = page.find("<h2>Findings: ");
  return at == std::string::npos ? -1 : std::atoi(page.c_str() + at + 14);
}

class ToolTally : public test::ToolFixture {
 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    for (const char* sub : {"src", "temp", "work"}) fs::create_directories(dir_.file(sub));
    saved_temp_ = g_temp_folder;
    g_temp_folder = temp_.c_str();
    copy_cut(g_after_root, dir_.file("src").c_str());
    g_sys_settings.delimit = 3;
    g_sys_settings.lcntknd = 1;
    g_sys_settings.mdcutflg = 1;
    g_sys_settings.mdcutmax = 100;
    g_sys_settings.csvpatno = 1;
    g_sys_settings.csvlinno = 2;
    g_sys_settings.csvdatno = 3;
    g_sys_settings.csvdscno = 4;
    ASSERT_EQ(result_alloc(), 0);
  }
  void TearDown() override {
    pavl_data_remove();
    g_cur_after_rec = nullptr;
    result_free();
    g_temp_folder = saved_temp_;
    ToolFixture::TearDown();
  }

  std::string temp_ = dir_.file("temp"), out_ = dir_.file("out");
  const char* saved_temp_ = nullptr;
};

TEST_F(ToolTally, EveryRecordsTallyEqualsTheFindingsOnItsPage) {
  const std::u16string text =
      u"/* f: \u8868 */\r\nint f(int a)\r\n{\r\n  // TODO one\r\n  return a; // FIXME\r\n}\r\n"
      u"int g(void)\n{\n  x = \"" + std::u16string(120, u'a') + u"\";\n  return 0; // HACK\n}\n";
  // Little-endian, with a NUL at an even index (U+4E00) the last one before
  // the second line end: the count still reads it as little-endian.
  const std::u16string zero_low_byte =
      u"/* \u4E00 */\n\u4E00\nint f(void)\n{\n  return 0; // TODO \u30DC\n}\n" + text;
  struct Form {
    const char* name;
    const std::u16string& text;
    int form;  // 0 bytes, 1 UTF-16LE, 2 UTF-16BE
    bool bom;
    int byte_order;   // the order the count finds
    int records;      // by module
    int findings;     // on all pages
  };
  const Form forms[] = {
      {"bytes", text, 0, false, 0, 2, 4},
      {"UTF-16LE", text, 1, false, 0, 2, 4},
      {"UTF-16LE with a byte-order mark", text, 1, true, 0, 2, 4},
      {"UTF-16BE", text, 2, false, 1, 2, 4},
      {"UTF-16BE with a byte-order mark", text, 2, true, 1, 2, 4},
      {"UTF-16LE with zero low bytes first", zero_low_byte, 1, false, 0, 3, -1},
  };
  static const std::vector<std::string> rows{"x.c"};
  for (const Form& f : forms) {
    test::write_bytes(dir_.file("src/x.c"), encoded(f.text, f.form, f.bom));
    fs::remove_all(out_);
    copy_cut(g_sys_settings.outpath, out_.c_str());
    after_list_clear();
    DEdEvar conv;
    test::RecordingProgress progress;
    ASSERT_EQ(modcut_run(0, rows, progress, conv), 0) << f.name;
    count_after(progress);
    ASSERT_EQ(g_after_count, f.records) << f.name;
    ASSERT_EQ(g_after_records[0].is_utf16, f.form > 0 ? 1 : 0) << f.name;
    ASSERT_EQ(g_after_records[0].text_encoding, f.byte_order) << f.name;
    for (int i = 0; i < g_after_count; ++i) {
      g_cur_after_rec = &g_after_records[i];
      ASSERT_EQ(pavl_data_write(), 0);
      const test::ToolEnd end = test::run_tool(
          platform::split_command_line(pavl_batch_command_line(i + 1, nullptr).c_str()), dir_.file("work"));
      ASSERT_EQ(end.exit_code, 0) << f.name << "\n" << end.err;
    }
    copy_cut(g_sys_settings.csvapath, (out_ + "/" + kFindingsFile).c_str());
    ASSERT_EQ(csvtally_after(progress), 0) << f.name;
    int pages_total = 0;
    for (int i = 0; i < g_after_count; ++i) {
      const int on_page = findings_on_page(test::read_bytes(out_ + "/" + page_name(i + 1)));
      EXPECT_EQ(g_after_records[i].search_hits[0], on_page) << f.name << ", record " << i + 1;
      pages_total += on_page;
    }
    // f: its marker and its FIXME; g: the long line and its marker.
    if (f.findings >= 0) {
      EXPECT_EQ(pages_total, f.findings) << f.name;
    }
  }
}

}  // namespace
