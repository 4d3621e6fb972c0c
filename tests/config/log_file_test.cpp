/*
 * Tests log_write with a settings fixture: with logmode 0 no log file appears, any other mode
 * appends one CR LF line per call holding a timestamp and the comma-joined parts, and a missing
 * folder makes the write return -1.
 */
#include "config/log_file.h"

#include <cctype>

#include "settings_fixture.h"

namespace {

class LogFile : public test::SettingsFixture {
 protected:
  std::string log_path() const { return dir_.file("mirtolumo.log"); }
};

TEST_F(LogFile, OffWritesNothing) {
  g_sys_settings.logmode = 0;
  EXPECT_EQ(log_write("message", "label", nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(log_path()));
}

TEST_F(LogFile, AppendsTimeAndTheGivenPartsAsCrLfLines) {
  g_sys_settings.logmode = 2;  // any value but 0 is on
  EXPECT_EQ(log_write("System file is invalid.", "load_sysext", nullptr), 0);
  EXPECT_EQ(log_write("only", nullptr, nullptr), 0);
  EXPECT_EQ(log_write("m", nullptr, "extra"), 0);
  const std::string text = test::read_bytes(log_path());
  // Each line: "yyyy/mm/dd hh:nn:ss", then ",part" for each given part, CR LF.
  std::vector<std::string> parts;
  // Each pass takes the text up to the next CR LF; bytes after the last CR LF are never checked.
  for (std::size_t pos = 0, eol; (eol = text.find("\r\n", pos)) != std::string::npos; pos = eol + 2) {
    const std::string line = text.substr(pos, eol - pos);
    const std::string shape = "dddd/dd/dd dd:dd:dd,";
    // Being longer than the 20-byte prefix keeps the digit checks in range and guarantees a part
    // follows.
    ASSERT_GT(line.size(), shape.size()) << line;
    for (std::size_t i = 0; i < shape.size(); ++i)
      EXPECT_TRUE(shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0 : line[i] == shape[i])
          << line;
    parts.push_back(line.substr(shape.size()));
  }
  EXPECT_EQ(parts, (std::vector<std::string>{"System file is invalid.,load_sysext", "only", "m,extra"})) << text;
}

TEST_F(LogFile, UnwritableFolderGivesMinusOne) {
  g_sys_settings.logmode = 1;
  // The log cannot be opened in a folder that does not exist.
  copy_cut(g_program_folder, (dir_.path() + "/missing").c_str());
  EXPECT_EQ(log_write("x", nullptr, nullptr), -1);
}

}  // namespace
