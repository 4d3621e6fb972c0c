// The UTF-16 line comparison gives the counts of the byte comparison for the
// same lines, and keeps characters outside ASCII apart.
#include "engine/compare/utf_line_compare.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/compare/line_compare.h"

namespace {

TEST(UtfLinecmpare, SameCountsAsTheByteComparison) {
  struct {
    const char* after;
    const char* before;
  } cases[] = {
      {"a\nb\nc\n", "a\nb\nc\n"},
      {"a\nX\nc\n", "a\nb\nc\n"},
      {"a\nn1\nn2\nn3\nb\n", "a\nb\n"},
      {"a\nd\n", "a\nb\nc\nd\n"},
      {"A\nb\r\n", "a\nb\n"},
  };
  for (const auto& c : cases) {
    for (int judge : {0, 2, 10, 11, 12}) {
      for (int flags = 0; flags < 8; ++flags) {
        SCOPED_TRACE(std::string(c.after) + "|" + c.before + " judge " + std::to_string(judge));
        const int reused = flags & 1, bdel = (flags >> 1) & 1, case_opt = (flags >> 2) & 1;
        std::string a = c.after, b = c.before;
        const std::u16string aw(a.begin(), a.end()), bw(b.begin(), b.end());
        int same = -1, deleted = -1, wsame = -1, wdeleted = -1;
        const int bytes = linecmpare(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), 1,
                                     bdel, reused, 2, judge, case_opt, nullptr, &same, &deleted);
        const int units = utf_linecmpare(aw.data(), static_cast<int>(aw.size()), bw.data(),
                                         static_cast<int>(bw.size()), 1, bdel, reused, 2, judge, case_opt, nullptr,
                                         &wsame, &wdeleted);
        EXPECT_EQ(bytes, units);
        EXPECT_EQ(same, wsame);
        EXPECT_EQ(deleted, wdeleted);
      }
    }
  }
}

TEST(UtfLinecmpare, CharactersOutsideAsciiCompareByTheirUnits) {
  const std::u16string a = u"\u65E5\n\u3000x\n\U0001F600\n";
  const std::u16string b = u"\u65E5\n x\n\U0001F601\n";
  int same = 0, deleted = 0;
  EXPECT_EQ(2, utf_linecmpare(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), 0, 0, 1,
                              2, 0, 1, nullptr, &same, &deleted));
  EXPECT_EQ(1, same);
  EXPECT_EQ(0, utf_linecmpare(a.data(), static_cast<int>(a.size()), a.data(), static_cast<int>(a.size()), 0, 0, 1,
                              2, 0, 1, nullptr, &same, &deleted));
  EXPECT_EQ(3, same);
}

}  // namespace
