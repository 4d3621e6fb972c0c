// The hidden run: one page per row and the findings file in the output
// folder, and a page that says why when nothing could be analysed.
#include "tools/zoridudevo/hidden_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tools/tool_fixture.h"
#include "tools/zoridudevo/tool_output.h"

namespace {

class ToolHiddenRun : public test::ToolFixture {
 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    out_ = dir_.file("out");
    src_ = dir_.file("src/a&b.c");
    test::write_bytes(src_, "int x;\nint f(int a)\n{\n  // TODO <one>\n  return a;\n}\n");
  }

  // Writes the image as a data file and runs the tool hidden for row 7 with
  // the subfolder.
  int run(const pavl_data_image& im, const std::string& subfolder = "") {
    write_data(im);
    return run_written(subfolder);
  }
  void write_data(const pavl_data_image& im) {
    EXPECT_EQ(write_whole_file(data_, std::string(reinterpret_cast<const char*>(&im), sizeof im)), 0);
  }
  // Runs the tool on the data file written last.
  int run_written(const std::string& subfolder = "") {
    std::vector<std::string> args = {"/exec", "/s", "/n00000007"};
    if (!subfolder.empty()) args.push_back("/p" + subfolder);
    args.push_back("/f" + data_);
    return run_args(args);
  }
  int run_args(const std::vector<std::string>& args) { return hidden_run(parse_tool_arguments(args)); }

  pavl_data_image& record() {
    copy_cut(g_sys_settings.outpath, out_.c_str());
    pavl_data_image& im = image(0, src_, 2);  // byte 7 begins line 2
    copy_cut(im.after.module_name, "f<\"x\">");
    im.after.range_start = 7;
    im.after.range_end = static_cast<std::uint32_t>(test::read_bytes(src_).size() - 1);
    return im;
  }

  std::string out_, src_, data_ = dir_.file("Pa_test");
};

TEST_F(ToolHiddenRun, WritesThePageAndAppendsTheFindingsInTheSettingsColumns) {
  g_sys_settings.csvpatno = 2;
  g_sys_settings.csvlinno = 4;
  g_sys_settings.csvdatno = 1;
  g_sys_settings.csvdscno = 0;
  g_sys_settings.csvext1no = 5;
  copy_cut(g_sys_settings.csvhdstr, "Code,Path,,Line,Module");
  EXPECT_EQ(run(record(), "batch1"), kExitAnalysed);
  const std::string folder = out_ + "/batch1";
  const std::string page = test::read_bytes(folder + "/00000007.html");
  EXPECT_NE(page.find("charset=Shift_JIS"), std::string::npos);
  EXPECT_NE(page.find("a&amp;b.c"), std::string::npos);
  EXPECT_NE(page.find("f&lt;&quot;x&quot;&gt;"), std::string::npos);
  EXPECT_NE(page.find("// TODO &lt;one&gt;"), std::string::npos);
  EXPECT_NE(page.find("ZD105"), std::string::npos);  // the checks and their limits
  EXPECT_EQ(page.find("<one>"), std::string::npos);
  const std::string line = "\"ZD106\",\"" + src_ + "\",,\"4\",\"f<\"\"x\"\">\"\r\n";
  EXPECT_EQ(test::read_bytes(folder + "/" + kFindingsFile), "Code,Path,,Line,Module\r\n" + line);

  // A second row of the same folder appends below the one header line.
  EXPECT_EQ(run(record(), "batch1"), kExitAnalysed);
  EXPECT_EQ(test::read_bytes(folder + "/" + kFindingsFile), "Code,Path,,Line,Module\r\n" + line + line);
}

TEST_F(ToolHiddenRun, DataFilesThatCannotBeAnalysedGetTheirPageOnlyInTheOutputFolder) {
  struct Case {
    const char* name;
    std::string data;  // bytes of the data file, "-" for none
    bool in_outpath;   // the page lands in [OUTPATH], else nowhere
    const char* says;
  };
  pavl_data_image& good = record();
  const std::string whole(reinterpret_cast<const char*>(&good), sizeof good);
  std::string gone = whole;
  auto* gone_image = reinterpret_cast<pavl_data_image*>(gone.data());
  copy_cut(gone_image->after.path, dir_.file("src/deleted.c").c_str());
  std::string magic = whole;
  magic[0] = 'X';
  const Case cases[] = {
      {"no data file", "-", false, "cannot be opened"},
      {"wrong magic", magic, false, "magic differs"},
      {"short, settings whole", whole.substr(0, 0x0FFBC + 100), true, "shorter"},
      {"record's file gone", gone, true, "cannot be opened"},
  };
  const auto cwd = std::filesystem::current_path();
  const std::string work = dir_.file("work");
  std::filesystem::create_directories(work);
  std::filesystem::current_path(work);
  for (const Case& c : cases) {
    std::filesystem::remove_all(out_);
    std::filesystem::remove_all(work + "/00000007.html");
    std::filesystem::remove(data_);
    if (c.data != "-") test::write_bytes(data_, c.data);
    EXPECT_EQ(run_args({"/exec", "/s", "/n00000007", "/f" + data_}), kExitNothingAnalysed) << c.name;
    // Without the data file's settings the output folder is unknown: no page
    // goes into the working folder (the program folder) instead.
    EXPECT_FALSE(std::filesystem::exists(work + "/00000007.html")) << c.name;
    if (c.in_outpath) {
      const std::string page = test::read_bytes(out_ + "/00000007.html");
      EXPECT_NE(page.find(c.says), std::string::npos) << c.name << "\n" << page;
    }
    EXPECT_FALSE(std::filesystem::exists(out_ + "/" + kFindingsFile)) << c.name;
  }
  std::filesystem::current_path(cwd);
}

// The files of the output folder, by name.
std::vector<std::string> listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ToolHiddenRun, ARerunThatCannotWriteItsPageKeepsTheEarlierPageAndFindings) {
  ASSERT_EQ(run(record()), kExitAnalysed);
  const std::string page = test::read_bytes(out_ + "/00000007.html");
  const std::string findings = test::read_bytes(out_ + "/" + kFindingsFile);
  // The module grows: its new page no longer fits, as on a full disk.
  std::string grown = "int x;\nint f(int a)\n{\n";
  for (int i = 0; i < 40; ++i) grown += "  // TODO " + std::to_string(i) + "\n";
  test::write_bytes(src_, grown + "  return a;\n}\n");
  write_data(record());
  {
    test::FileSizeLimit limit(page.size() + 64);
    EXPECT_EQ(run_written(), kExitPageNotWritten);
  }
  EXPECT_EQ(test::read_bytes(out_ + "/00000007.html"), page);
  EXPECT_EQ(test::read_bytes(out_ + "/" + kFindingsFile), findings);
  EXPECT_EQ(listing(out_), (std::vector<std::string>{"00000007.html", kFindingsFile}));
  // Once there is room, the new page replaces the old one.
  EXPECT_EQ(run(record()), kExitAnalysed);
  EXPECT_NE(test::read_bytes(out_ + "/00000007.html").find("TODO 39"), std::string::npos);
}

TEST_F(ToolHiddenRun, FindingsAreAppendedWholeOrNotAtAll) {
  std::filesystem::create_directories(out_);
  const std::string file = out_ + "/" + kFindingsFile;
  std::string earlier;
  for (int i = 0; i < 200; ++i) earlier += "\"/x.c\",\"" + std::to_string(i) + "\",\"ZD106\",\"earlier\"\r\n";
  test::write_bytes(file, earlier);
  write_data(record());
  {
    test::FileSizeLimit limit(earlier.size() + 20);
    EXPECT_EQ(run_written(), kExitPageNotWritten);
  }
  EXPECT_TRUE(test::read_bytes(file) == earlier) << "the findings file is not as it was";
  EXPECT_EQ(listing(out_), (std::vector<std::string>{"00000007.html", kFindingsFile}));
  EXPECT_EQ(run(record()), kExitAnalysed);
  const std::string after = test::read_bytes(file);
  EXPECT_EQ(after.substr(0, earlier.size()), earlier.substr(0, earlier.size()));
  EXPECT_EQ(after.substr(earlier.size()), "\"" + src_ + "\",\"4\",\"ZD106\",\"marker comment TODO\"\r\n");
}

// A findings file whose last line has no line end (written by hand, or by
// an append cut short) keeps that line: it is ended with the line end the
// file's lines use, and the new findings follow it.
TEST_F(ToolHiddenRun, ALastLineWithoutItsLineEndIsEndedAndKept) {
  std::filesystem::create_directories(out_);
  const std::string file = out_ + "/" + kFindingsFile;
  const std::string added = "\"" + src_ + "\",\"4\",\"ZD106\",\"marker comment TODO\"\r\n";
  const struct {
    const char* name;
    std::string before, ended;
  } cases[] = {
      {"two LF lines, the last without", "/p/a.c,1,ZD999,first\n/p/a.c,2,ZD999,second",
       "/p/a.c,1,ZD999,first\n/p/a.c,2,ZD999,second\n"},
      {"one line alone", "/p/a.c,1,ZD999,first", "/p/a.c,1,ZD999,first\r\n"},
      {"CR LF lines", "/p/a.c,1,ZD999,first\r\n/p/a.c,2,ZD999,second",
       "/p/a.c,1,ZD999,first\r\n/p/a.c,2,ZD999,second\r\n"},
      {"cut between CR and LF", "/p/a.c,1,ZD999,first\r\n\"/x.c\",\"9\",\"ZD1\r",
       "/p/a.c,1,ZD999,first\r\n\"/x.c\",\"9\",\"ZD1\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::write_bytes(file, c.before);
    EXPECT_EQ(run(record()), kExitAnalysed);
    EXPECT_EQ(test::read_bytes(file), c.ended + added);
  }
  // With a header line set, a file that holds lines gets no header again.
  copy_cut(g_sys_settings.csvhdstr, "Path,Line,Code,Text");
  test::write_bytes(file, "/p/a.c,1,ZD999,first");
  EXPECT_EQ(run(record()), kExitAnalysed);
  EXPECT_EQ(test::read_bytes(file), "/p/a.c,1,ZD999,first\r\n" + added);
}

TEST_F(ToolHiddenRun, CompareRowOfADeletedModuleAnalysesItsBeforeRecord) {
  pavl_data_image& im = record();
  im.before = im.after;
  im.after = pavl_side_block{};
  std::memset(&im.after, 0, sizeof im.after);
  im.has_pair = 1;
  im.pair.before_token = 1;
  im.pair.deleted_steps = 4;
  EXPECT_EQ(run(im), kExitAnalysed);
  const std::string page = test::read_bytes(out_ + "/00000007.html");
  EXPECT_NE(page.find("only a record before change"), std::string::npos);
  EXPECT_NE(page.find("<th align=\"left\">Deleted steps</th><td>4</td>"), std::string::npos);
  EXPECT_NE(test::read_bytes(out_ + "/" + kFindingsFile).find("ZD106"), std::string::npos);
}

TEST(ToolOutput, CsvColumnsWhenNoneIsSet) {
  sys_settings s{};
  pavl_side_block b{};
  copy_cut(b.path, "/p/=a.c");
  copy_cut(b.module_name, "-op");
  const std::string lines = findings_csv(s, b, {{"ZD105", 12, "=long"}});
  EXPECT_EQ(lines, "\"/p/=a.c\",\"12\",\"ZD105\",\"'=long\"\r\n");
  s.csvpatno = 1;
  s.csvext1no = 2;
  s.csvext2no = 2;  // the module name keeps the column
  EXPECT_EQ(findings_csv(s, b, {{"ZD105", 12, "x"}}), "\"/p/=a.c\",\"'-op\"\r\n");
}

}  // namespace

// The help page states every check with its code and limit.
TEST(ToolHelp, StatesEveryCheckAndItsLimit) {
  const std::string help = test::read_bytes(std::string(MIRTO_STAGE_DIR) + "/vidazudor.oza");
  for (const analysis_check& c : analysis_checks()) {
    const std::size_t at = help.find(std::string("<td>") + c.code + "</td><td>" + c.title + "</td>");
    ASSERT_NE(at, std::string::npos) << c.code;
    if (c.limit > 0) {
      const std::string row = help.substr(at, help.find("</tr>", at) - at);
      EXPECT_NE(row.find("more than " + std::to_string(c.limit)), std::string::npos) << c.code;
    }
  }
}
