// The staged tool started as the program starts it, on damaged data files
// and on command lines that the program never builds: each ends with a
// message and exit code 1, never by a signal, and writes no page outside its
// output folder.
#include <gtest/gtest.h>

#include <chrono>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/process.h"
#include "results/pavl_launch.h"
#include "config/pavl_state.h"
#include "config/startup.h"
#include "tools/run_tool.h"
#include "tools/tool_fixture.h"
#include "tools/zoridudevo/data_check.h"
#include "tools/zoridudevo/hidden_run.h"
#include "tools/zoridudevo/tool_output.h"

namespace fs = std::filesystem;

namespace {

// Each test writes an image to a data file and starts the staged tool in its own process from
// work_, expecting pages only under out_; pages() searches the whole scratch folder, so a page
// written anywhere else is caught.
class ToolProcess : public test::ToolFixture {
 protected:
  void SetUp() override {
    ToolFixture::SetUp();
    // work_ must exist before any run: the child process changes into it and exits with 126 if it
    // cannot.
    fs::create_directories(work_);
    src_ = dir_.file("src/a.c");
    test::write_bytes(src_, "int x;\nint f(int a)\n{\n  // TODO one\n  return a;\n}\n");
  }

  // A sound image: the after-change record from line 2 of src_, pages into out_.
  pavl_data_image& sound() {
    // The whole image is zeroed first so that damage from the previous case, such as an unended
    // path or a set pair flag, cannot carry over; image() sets only some fields.
    std::memset(image_.get(), 0, sizeof *image_);
    // outpath must be set before image(), because image() copies g_sys_settings into the image.
    copy_cut(g_sys_settings.outpath, out_.c_str());
    pavl_data_image& im = image(0, src_, 2);
    im.after.range_start = 7;
    // With 50 bytes in src_, range_end is 49, the offset of the file's last byte.
    im.after.range_end = static_cast<std::uint32_t>(test::read_bytes(src_).size() - 1);
    im.after.total_steps = 5;
    im.after.actual_steps = 4;
    return im;
  }

  // The image's raw bytes become the data file, and its "/f" argument is always placed after the
  // given head words.
  test::ToolEnd run(const pavl_data_image& im, const std::vector<std::string>& head) {
    test::write_bytes(data_, std::string(reinterpret_cast<const char*>(&im), sizeof im));
    std::vector<std::string> args = head;
    args.push_back("/f" + data_);
    return test::run_tool(args, work_);
  }

  // Every page below the scratch folder, by path.
  std::vector<std::string> pages() const {
    std::vector<std::string> found;
    // The search is recursive from the scratch root, so it also finds pages in work_ and beside
    // src_, not just in out_.
    for (const auto& e : fs::recursive_directory_iterator(dir_.path()))
      if (e.path().extension() == ".html") found.push_back(e.path().string());
    return found;
  }
  void clear_output() {
    // Every page and all of out_ are removed so that each case starts with no page and no findings
    // file; an earlier case's page would otherwise satisfy the checks.
    for (const std::string& p : pages()) fs::remove(p);
    fs::remove_all(out_);
  }

  std::string out_ = dir_.file("out"), work_ = dir_.file("work"), data_ = dir_.file("Pa_test"), src_;
};

// A hidden run for row 00000001, so its page is 00000001.html.
const std::vector<std::string> kHidden = {"/exec", "/s", "/n00000001"};

TEST_F(ToolProcess, DamagedDataFilesAreRefusedWithAMessageAndTheirPage) {
  using change = std::function<void(pavl_data_image&)>;
  struct Case {
    const char* says;  // in the message
    change damage;
    bool page_in_outpath = true;  // else no page at all
  };
  // Each case damages one field of a sound image with a value just past its accepted range, and
  // the message must name the field and that value.
  const Case cases[] = {
      {"[CSVDSCNO] is 2147483647, outside 0..10", [](auto& im) { im.settings.csvdscno = INT_MAX; }},
      {"[CSVPATNO] is -1, outside 0..10", [](auto& im) { im.settings.csvpatno = -1; }},
      {"[CSVEXT2NO] is 11", [](auto& im) { im.settings.csvext2no = 11; }},
      {"[DELIMIT] is 4, outside 0..3", [](auto& im) { im.settings.delimit = 4; }},
      {"[EXTFILE] is 101", [](auto& im) { im.settings.extfile_count = 101; }},
      {"[EXTFILE] path 1 does not end", [](auto& im) { std::memset(im.settings.edt_registry[0].path, 'e', 524); }},
      {"[OUTPATH] does not end", [](auto& im) { std::memset(im.settings.outpath, 'o', kPathSize); }, false},
      {"[CSVHDSTR] does not end", [](auto& im) { std::memset(im.settings.csvhdstr, 'h', 512); }},
      {"after-change record's flag is 2", [](auto& im) { im.after.has_record = 2; }},
      {"language slot is 100, outside 0..99", [](auto& im) { im.after.lang_index = 100; }},
      {"UTF-16 flag is 2", [](auto& im) { im.after.is_utf16 = 2; }},
      {"encoding code is 5, outside 0..4", [](auto& im) { im.after.text_encoding = 5; }},
      {"encoding code is 2, outside 0..1",
       [](auto& im) {
         // With the UTF-16 flag set, the accepted encoding codes narrow to 0..1, so code 2, which
         // passes on its own, is refused here.
         im.after.is_utf16 = 1;
         im.after.text_encoding = 2;
       }},
      {"end offset is 4294967294", [](auto& im) { im.after.range_end = 0xFFFFFFFEu; }},
      {"start line is 1073741824, outside 0..1073741823", [](auto& im) { im.after.start_line = 0x40000000u; }},
      {"actual steps is -1", [](auto& im) { im.after.actual_steps = -1; }},
      {"record's path does not end", [](auto& im) { std::memset(im.after.path, 'p', kPathSize); }},
      {"class name does not end", [](auto& im) { std::memset(im.after.class_name, 'c', 256); }},
      {"module name does not end", [](auto& im) { std::memset(im.after.module_name, 'm', 256); }},
      {"definition's name does not end", [](auto& im) { std::memset(im.after.definition.name, 'n', 32); }},
      {"[COMMENT] count is 129", [](auto& im) { im.after.definition.comment_count = 129; }},
      {"[STRING] count is -1", [](auto& im) { im.after.definition.string_count = -1; }},
      {"[MACRO] count is 10001", [](auto& im) { im.after.definition.macro_count = 10001; }},
      {"[COMMENT] 1 end count is 9", [](auto& im) { im.after.definition.comments[0].end_count = 9; }},
      {"[COMMENT] 1 text does not end", [](auto& im) { std::memset(im.after.definition.comments[0].texts[1], 't', 64); }},
      {"[PREPRO] 1 directive count is -2",
       [](auto& im) {
         // The count is set to 1 so that entry 1 is counted, and the message is expected to name
         // [PREPRO] 1 with its directive count of -2.
         im.after.definition.prepro_count = 1;
         im.after.definition.prepros[0].n = -2;
       }},
      {"before-change record's flag is 7", [](auto& im) { im.before.has_record = 7; }},
      {"comparison row flag is 3", [](auto& im) { im.has_pair = 3; }},
      {"row's after-change record flag is 2",
       [](auto& im) {
         im.has_pair = 1;
         im.pair.after_token = 2;
       }},
      {"row's deleted steps is -5",
       [](auto& im) {
         // after_token is set to a sound 1 so that only the deleted steps value is out of range.
         im.has_pair = 1;
         im.pair.after_token = 1;
         im.pair.deleted_steps = -5;
       }},
  };
  // Each case runs on a fresh sound image with one change and must end with exit code 1 rather
  // than a signal, printing the general damage message plus its own text.
  for (const Case& c : cases) {
    clear_output();
    pavl_data_image& im = sound();
    c.damage(im);
    const test::ToolEnd end = run(im, kHidden);
    EXPECT_EQ(end.signal, 0) << c.says;
    EXPECT_EQ(end.exit_code, 1) << c.says;
    EXPECT_NE(end.err.find("The data file is damaged: "), std::string::npos) << c.says << "\n" << end.err;
    EXPECT_NE(end.err.find(c.says), std::string::npos) << c.says << "\n" << end.err;
    if (c.page_in_outpath) {
      EXPECT_NE(test::read_bytes(out_ + "/00000001.html").find("Nothing was analysed: The data file is damaged"),
                std::string::npos)
          << c.says;
    } else {
      // Without a sound [OUTPATH] the page has no folder to go to.
      EXPECT_EQ(pages(), std::vector<std::string>{}) << c.says;
      // Standard error must then say that no page was written, since the page had nowhere to go.
      EXPECT_NE(end.err.find("No page was written."), std::string::npos) << c.says;
    }
    // A refused data file never produces findings.
    EXPECT_FALSE(fs::exists(out_ + "/" + kFindingsFile)) << c.says;
  }

  // The sound image and its edges are analysed.
  const std::function<void(pavl_data_image&)> sound_edges[] = {
      [](auto&) {},
      [](auto& im) {
        // Each value is the top of its accepted range: 10 for the column, 0x3FFFFFFF for the start
        // line, and 10000 macros, one fewer than the refused 10001.
        im.settings.csvdscno = 10;
        im.after.start_line = 0x3FFFFFFFu;
        im.after.definition.macro_count = 10000;
      },
  };
  for (const auto& edge : sound_edges) {
    clear_output();
    pavl_data_image& im = sound();
    edge(im);
    const test::ToolEnd end = run(im, kHidden);
    // Exit code 0 here is the analysed outcome, and both the page and the findings file must
    // exist.
    EXPECT_EQ(end.exit_code, 0) << end.err;
    EXPECT_TRUE(fs::exists(out_ + "/00000001.html"));
    EXPECT_TRUE(fs::exists(out_ + "/" + kFindingsFile));
  }
}

TEST_F(ToolProcess, RangesBeyondTheRecordsFileAreRefusedBeforeTheyAreRead) {
  // 60 is just past the 50 bytes, and 0x7FFFFFF0 is near the top of the signed 32-bit range;
  // neither may be read.
  const std::uint32_t ends[] = {60, 0x7FFFFFF0u};  // past the 50 bytes of src_
  for (std::uint32_t range_end : ends) {
    clear_output();
    pavl_data_image& im = sound();
    im.after.range_end = range_end;
    const test::ToolEnd end = run(im, kHidden);
    EXPECT_EQ(end.signal, 0) << range_end;
    EXPECT_EQ(end.exit_code, 1) << range_end;
    // The settings are sound, so the refusal still writes its page into out_.
    EXPECT_NE(test::read_bytes(out_ + "/00000001.html").find("the file is shorter"), std::string::npos) << range_end;
  }
}

TEST_F(ToolProcess, ArgumentsOtherThanTheProgramsAreRefused) {
  struct Case {
    std::vector<std::string> args;  // before "/f" and the data file
    const char* says;               // empty when the run is accepted
    const char* page;               // the page written, relative to out_
  };
  // The first two lines are accepted: uppercase switches with /ML also work, and /p puts the page
  // into that subfolder of out_. /n needs exactly eight digits, not all zero, and /p needs one
  // plain folder name.
  const Case cases[] = {
      {{"/exec", "/s", "/n00000003"}, "", "00000003.html"},
      {{"/ML", "/EXEC", "/S", "/N99999999", "/p20261213_014500"}, "", "20261213_014500/99999999.html"},
      {{"/exec", "/s", "/n12345678901"}, "eight digits", nullptr},
      {{"/exec", "/s", "/n-0000001"}, "eight digits", nullptr},
      {{"/exec", "/s", "/n+0000001"}, "eight digits", nullptr},
      {{"/exec", "/s", "/n0000001"}, "eight digits", nullptr},
      {{"/exec", "/s", "/n000000012"}, "eight digits", nullptr},
      {{"/exec", "/s", "/n0000001x"}, "eight digits", nullptr},
      {{"/exec", "/s", "/n00000000"}, "eight digits", nullptr},
      {{"/exec", "/s", "/n"}, "eight digits", nullptr},
      {{"/exec", "/s"}, "needs the row number", nullptr},
      {{"/exec", "/s", "/n00000001", "/p../escape"}, "one folder name", nullptr},
      {{"/exec", "/s", "/n00000001", "/p.."}, "one folder name", nullptr},
      {{"/exec", "/s", "/n00000001", "/p."}, "one folder name", nullptr},
      {{"/exec", "/s", "/n00000001", "/pa/b"}, "one folder name", nullptr},
      {{"/exec", "/s", "/n00000001", "/p/tmp"}, "one folder name", nullptr},
      {{"/exec", "/s", "/n00000001", "/p"}, "one folder name", nullptr},
      {{"/exec", "/s", "/n00000001", "/x"}, "Unknown argument: \"/x\"", nullptr},
      {{"/exec", "/s", "/n00000001", "extra"}, "Unknown argument", nullptr},
      {{"/exec", "/n1"}, "eight digits", nullptr},  // the visible run too: no window opens
  };
  for (const Case& c : cases) {
    clear_output();
    const test::ToolEnd end = run(sound(), c.args);
    // The last argument identifies the case in failure messages.
    const std::string name = c.args.back();
    EXPECT_EQ(end.signal, 0) << name;
    // An empty says marks an accepted run.
    if (*c.says == '\0') {
      EXPECT_EQ(end.exit_code, 0) << name << "\n" << end.err;
      // An accepted run leaves exactly one page, at out_ plus the case's page path.
      EXPECT_EQ(pages(), std::vector<std::string>{out_ + "/" + c.page}) << name;
    } else {
      // A refused command line writes no page anywhere, not even a page saying why.
      EXPECT_EQ(end.exit_code, 1) << name;
      EXPECT_NE(end.err.find(c.says), std::string::npos) << name << "\n" << end.err;
      EXPECT_EQ(pages(), std::vector<std::string>{}) << name;
    }
  }
}

TEST_F(ToolProcess, WithoutADisplayOnlyTheHiddenRunWorks) {
  // The data file is written once and shared by every run below; sound() points its output folder
  // at out_.
  test::write_bytes(data_, std::string(reinterpret_cast<const char*>(&sound()), sizeof(pavl_data_image)));
  // Neither line has /s, so each asks for a window on a machine without a display.
  for (const std::vector<std::string>& window : {std::vector<std::string>{"/exec", "/f" + data_},
                                                 std::vector<std::string>{"/ml", "/exec", "/r", "/f" + data_}}) {
    const auto start = std::chrono::steady_clock::now();
    const test::ToolEnd end = test::run_tool(window, work_, false);
    // The run must give up within 10 seconds instead of waiting for a display.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(end.exit_code, kExitNoDisplay);
    EXPECT_NE(end.err.find("there is no display for the window"), std::string::npos) << end.err;
    // The message must mention /s, the hidden run that still works.
    EXPECT_NE(end.err.find("/s"), std::string::npos) << end.err;
  }
  // The same data file run hidden with display false must be analysed and write only its row's
  // page.
  const test::ToolEnd hidden = test::run_tool({"/exec", "/s", "/n00000002", "/f" + data_}, work_, false);
  EXPECT_EQ(hidden.exit_code, kExitAnalysed) << hidden.err;
  EXPECT_EQ(pages(), std::vector<std::string>{out_ + "/00000002.html"});
}

// No definition that the program ships is refused by the checks.
TEST_F(ToolProcess, EveryShippedDefinitionPassesTheChecks) {
  // The slots are cleared so that the stage folder's .edt files fill them from slot 0; the loop
  // below treats slots 0 to loaded-1 as exactly those files.
  edt_clear_all();
  int loaded = 0;
  for (const auto& e : fs::directory_iterator(MIRTO_STAGE_DIR)) {
    if (e.path().extension() != ".edt") continue;
    ASSERT_EQ(edt_load(e.path().filename().c_str(), -1), 0) << e.path();
    ++loaded;
  }
  // Requiring more than ten definitions keeps an empty or wrong stage folder from passing without
  // checking anything.
  ASSERT_GT(loaded, 10);
  for (int slot = 0; slot < loaded; ++slot) {
    pavl_data_image& im = sound();
    std::memcpy(&im.after.definition, &g_lang_defs[slot], sizeof im.after.definition);
    im.after.lang_index = slot;
    // An empty fault text from pavl_data_fault means the image is accepted.
    EXPECT_EQ(pavl_data_fault(im), "") << g_lang_defs[slot].name;
  }
}

// Every command line that the program builds is accepted as it arrives.
TEST(ToolArgumentsOfTheProgram, EveryLaunchLineIsAccepted) {
  // The space in the data file name checks that splitting the command line keeps the path as one
  // word.
  copy_cut(g_pavl_data_name, "/tmp/a b/Pa_x1");
  for (int ml : {0, 1}) {
    g_ml_mode = ml;
    // The program's window lines for both arguments, and batch lines with a dated subfolder, the
    // highest row, an empty subfolder and a null subfolder.
    const std::string lines[] = {pavl_command_line(0), pavl_command_line(1),
                                 pavl_batch_command_line(7, "20261213_014500"), pavl_batch_command_line(99999999, ""),
                                 pavl_batch_command_line(1, nullptr)};
    for (const std::string& line : lines) {
      const tool_arguments a = parse_tool_arguments(platform::split_command_line(line.c_str()));
      EXPECT_EQ(a.error, "") << line;
      EXPECT_EQ(a.data_file, "/tmp/a b/Pa_x1") << line;
      EXPECT_EQ(a.ml, ml) << line;
    }
  }
  // The global mode and data name are reset so they do not leak into later tests; the empty name
  // is also needed by the check below.
  g_ml_mode = 0;
  g_pavl_data_name[0] = '\0';
  // Without a data file name the line ends in "/f" alone: the run goes on
  // to say that the data file cannot be opened.
  const tool_arguments bare = parse_tool_arguments(platform::split_command_line(pavl_command_line(0).c_str()));
  // Parsing accepts the bare "/f", and the missing file is only found later, when the data file is
  // opened.
  EXPECT_EQ(bare.error, "");
  EXPECT_EQ(bare.data_file, "");
}

}  // namespace
