#include "engine/count/token_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "config/fixed_text.h"
#include "config/text_utils.h"
#include "def_builder.h"
#include "engine/count/scan_common.h"

namespace {

using test::def_builder;

// Runs the token scan over a whole text, one token or byte at a time, and
// returns the tokens chosen as "item:kind" codes.
std::vector<std::string> scan_all(lang_def* d, const std::string& text, int code = 2,
                                  class_stack_hook* classes = nullptr) {
  std::string buf = text + std::string(5, '\0');
  std::vector<std::string> out;
  int i = 0;
  while (i < static_cast<int>(text.size())) {
    int item = -1, kind = 0;
    int n = token_scan(buf.data() + i, i, d, &item, &kind, code, classes);
    if (n > 0) out.push_back(std::to_string(item) + ":" + std::to_string(kind));
    i += n > 0 ? n : 1;
  }
  return out;
}

TEST(TokenScan, BracesRaiseAndLowerTheDepth) {
  def_builder d;
  d.token("{", {"}"});
  EXPECT_EQ((std::vector<std::string>{"0:1", "0:1", "0:2", "0:2"}), scan_all(d.get(), "{ { } } }"));
  EXPECT_EQ(0, d->cntstrs[0].depth) << "a closing brace at depth 0 is not counted";
  EXPECT_EQ(2, d->cntstrs[0].openings);
}

TEST(TokenScan, EveryMatchCountsAndTheShortestIsChosen) {
  def_builder d;
  d.token("begin", {"end"}, 2);
  d.token("beg", {});
  d.token("b", {});
  int item = -1, kind = 0;
  char text[] = "begin x\0\0\0\0\0";
  EXPECT_EQ(1, token_scan(text, 0, d.get(), &item, &kind, 2, nullptr));
  EXPECT_EQ(2, item);
  EXPECT_EQ(1, kind);
  EXPECT_EQ(1, d->cntstrs[0].depth);
  EXPECT_EQ(1, d->cntstrs[1].depth);
  EXPECT_EQ(1, d->cntstrs[2].depth);
}

TEST(TokenScan, OptionsAndLineEndClosings) {
  def_builder d;
  d.token("IF", {"END IF"}, 2 | 4);     // whole words, any case
  d.token("(", {")"}, 1);               // openings only at depth 0
  d.token("SELECT", {"\n"}, 2);         // a statement that a line end ends
  EXPECT_EQ((std::vector<std::string>{"0:1", "0:2"}), scan_all(d.get(), "if x then\nEndif\nend  if\n"));
  EXPECT_EQ(0, d->cntstrs[0].depth);
  scan_all(d.get(), "((a)");
  EXPECT_EQ(0, d->cntstrs[1].depth) << "the second opening was not counted";
  scan_all(d.get(), "SELECT a SELECT b\nx");
  EXPECT_EQ(0, d->cntstrs[2].depth) << "the line end closed every level";
  EXPECT_EQ(2, d->cntstrs[2].openings);
}

TEST(TokenScan, ClosingsAreTriedFromTheLastItem) {
  def_builder d;
  d.token("(", {")"});
  d.token("[", {")"});
  scan_all(d.get(), "([");
  int item = -1, kind = 0;
  char text[] = ")\0\0\0\0\0";
  EXPECT_EQ(1, token_scan(text, 2, d.get(), &item, &kind, 2, nullptr));
  EXPECT_EQ(1, item) << "among closings of the same length the last item's is chosen";
  EXPECT_EQ(2, kind);
  EXPECT_EQ(0, d->cntstrs[0].depth) << "both items counted the closing";
  EXPECT_EQ(0, d->cntstrs[1].depth);
}

TEST(TokenScan, OneByteTextsAndLongerOnesAtOneByte) {
  def_builder d;
  d.token("(", {")"});
  d.token(");", {});
  d.token("|", {"|"});  // opens and closes at the same byte
  EXPECT_EQ((std::vector<std::string>{"0:1", "0:2", "0:1", "0:2", "2:1", "2:1"}), scan_all(d.get(), "(a);(b) |x|"));
  EXPECT_EQ(0, d->cntstrs[0].depth);
  EXPECT_EQ(1, d->cntstrs[1].depth) << "the longer opening counted beside the chosen closing";
  EXPECT_EQ(0, d->cntstrs[2].depth);
  EXPECT_EQ(2, d->cntstrs[2].openings);

  // A text that grows past one byte is seen at once: ")" alone no longer closes.
  copy_cut(d->cntstrs[0].texts[1], "))");
  d->cntstrs[0].depth = 0;
  EXPECT_EQ((std::vector<std::string>{"0:1"}), scan_all(d.get(), "(a)"));
  EXPECT_EQ(1, d->cntstrs[0].depth);
  // So is a longer text whose second byte changes.
  copy_cut(d->cntstrs[1].texts[0], ")]");
  d->cntstrs[1].depth = 0;
  EXPECT_EQ((std::vector<std::string>{"1:1"}), scan_all(d.get(), "a)]"));
  EXPECT_EQ(1, d->cntstrs[1].depth);
}

class recording_classes : public class_stack_hook {
 public:
  bool top_saved_depth(std::int32_t* depth) const override {
    if (saved.empty()) return false;
    *depth = saved.back();
    return true;
  }
  void pop() override {
    saved.pop_back();
    ++pops;
  }
  std::vector<std::int32_t> saved;
  int pops = 0;
};

TEST(TokenScan, PopsTheClassAtItsEndToken) {
  def_builder d;
  d.token("{", {"}"});
  d->clsend = {1, 0, 1, 0};  // the closing brace that brings depth back to the saved one
  recording_classes classes;
  classes.saved = {1};
  scan_all(d.get(), "{ { } ", 2, &classes);  // depth 2 after "{ {", 1 after "}"
  EXPECT_EQ(1, classes.pops);
  EXPECT_TRUE(classes.saved.empty());

  scan_all(d.get(), "}", 2, nullptr);
  classes.saved = {0};
  scan_all(d.get(), "}", 2, &classes);  // depth is 0: nothing closes
  EXPECT_EQ(1, classes.pops);

  d->clsend = {1, 0, 0, 1};  // the opening brace at depth saved + 1
  classes.saved = {0};
  d->cntstrs[0].depth = 0;
  scan_all(d.get(), "{", 2, &classes);
  EXPECT_EQ(2, classes.pops);
  d->clsend.flag = 0;
  classes.saved = {0};
  d->cntstrs[0].depth = 0;
  scan_all(d.get(), "{", 2, &classes);
  EXPECT_EQ(2, classes.pops) << "[CLSEND] off";
}

}  // namespace

// The early decision of the token and comment matchers never contradicts the
// whole loose match: every text and pattern of up to three bytes over blanks,
// both cases of a letter and two other bytes, with and without case folding.
TEST(LooseMatchQuick, AgreesWithTheWholeMatch) {
  const char alphabet[] = {' ', '\t', 'a', 'A', '#', 'x'};
  std::vector<std::string> words{""};
  for (std::size_t from = 0, len = 1; len <= 3; ++len) {
    const std::size_t to = words.size();
    for (std::size_t w = from; w < to; ++w)
      for (char c : alphabet) words.push_back(words[w] + c);
    from = to;
  }
  for (int flags : {0, 4}) {
    for (const std::string& text : words) {
      for (const std::string& pattern : words) {
        int quick_n = -7, full_n = 0;
        const int quick = count_detail::loose_match_quick(text.c_str(), pattern.c_str(), flags, &quick_n);
        const int full = match_loose_full(flags, text.c_str(), pattern.c_str(), &full_n);
        if (quick == 1) {
          EXPECT_EQ(0, full) << "[" << text << "] [" << pattern << "] " << flags;
          EXPECT_EQ(full_n, quick_n) << "[" << text << "] [" << pattern << "] " << flags;
        } else if (quick == 0) {
          EXPECT_NE(0, full) << "[" << text << "] [" << pattern << "] " << flags;
        }
      }
    }
  }
}

// The scan's early decision by the byte and what follows it (one-byte texts
// beside longer ones, blanks between) counts exactly as the general scan:
// random definitions of one-byte and longer texts over a few bytes and
// blanks (one or two closing texts an item), with and without case folding,
// over random texts.
TEST(TokenScan, EarlyDecisionsCountAsTheGeneralScan) {
  std::mt19937 rng(5);
  const char bytes[] = {')', ';', ']', 'a', 'A', ' ', '\t', ' '};
  auto word = [&](int max) {
    std::string w(1, ")a"[rng() % 2]);
    const int more = static_cast<int>(rng() % static_cast<unsigned>(max));
    for (int k = 0; k < more; ++k) w += bytes[rng() % sizeof bytes];
    return w;
  };
  for (int round = 0; round < 20000; ++round) {
    def_builder a;
    def_builder b;
    const int items = 1 + static_cast<int>(rng() % 5);
    for (int i = 0; i < items; ++i) {
      const std::string open = rng() % 3 == 0 ? std::string() : word(4);
      const std::string close = word(4);
      const std::string other = word(3);  // a second closing text, tried after the first
      const int options = (rng() % 2 ? 4 : 0) | (rng() % 4 == 0 ? 1 : 0);
      if (rng() % 3 == 0) {
        a.token(open.c_str(), {close.c_str(), other.c_str()}, options);
        b.token(open.c_str(), {close.c_str(), other.c_str()}, options);
      } else {
        a.token(open.c_str(), {close.c_str()}, options);
        b.token(open.c_str(), {close.c_str()}, options);
      }
    }
    std::string text;
    const int len = 1 + static_cast<int>(rng() % 24);
    for (int k = 0; k < len; ++k) text += bytes[rng() % sizeof bytes];
    text += std::string(5, '\0');
    const scan_tables_pin pin_a(a.get());
    const scan_tables_pin pin_b(b.get());
    for (int i = 0; i + 5 < static_cast<int>(text.size()); ++i) {
      int item_a = -1, kind_a = 0, item_b = -1, kind_b = 0;
      const int n_a = token_scan(scan_tables_of(a.get()), a.get(), text.data() + i, i, &item_a, &kind_a, 2, nullptr);
      const int n_b = count_detail::token_scan_here(scan_tables_of(b.get()), b.get(), text.data() + i, i, &item_b,
                                                    &kind_b, 2, nullptr);
      ASSERT_EQ(n_b, n_a) << round << " at " << i;
      ASSERT_EQ(item_b, item_a) << round << " at " << i;
      ASSERT_EQ(kind_b, kind_a) << round << " at " << i;
      for (int k = 0; k < items; ++k) {
        ASSERT_EQ(b->cntstrs[k].depth, a->cntstrs[k].depth) << round << " at " << i;
        ASSERT_EQ(b->cntstrs[k].openings, a->cntstrs[k].openings) << round << " at " << i;
      }
    }
  }
}
