// The formatter behind show_message, fed texts a caller could put into a string
// slot: whatever the format holds, it reads only the arguments it was given (the
// sanitizer build checks every access) and never makes a text longer than asked.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "frame/format.h"

namespace {

using vecdlg::format_text;
using vecdlg::FormatArg;

TEST(FrameFormat, ArbitraryFormatsReadOnlyTheirArguments) {
  const std::vector<std::u16string> pieces = {
      u"%", u"%%", u"-", u"+",  u" ", u"#",  u"0", u"1",          u"9",      u"99999999", u"*",
      u".", u".*", u"h", u"hh", u"l", u"ll", u"L", u"I64",        u"I32",    u"I",        u"w",
      u"z", u"d",  u"i", u"u",  u"x", u"X",  u"o", u"c",          u"C",      u"s",        u"S",
      u"f", u"e",  u"g", u"a",  u"p", u"n",  u"q", u"\U0001F600", u"\xD800", u"text",     u"\n"};
  std::mt19937 rng(20261222);
  const char16_t word[] = u"Base";
  const char narrow[] = "Na\xC3\xAFve \xFF";
  for (int round = 0; round < 20000; ++round) {
    std::u16string format;
    const int n = 1 + int(rng() % 12);
    for (int k = 0; k < n; ++k) format += pieces[rng() % pieces.size()];
    std::vector<FormatArg> args;
    const int count = int(rng() % 4);
    for (int k = 0; k < count; ++k) {
      switch (rng() % 7) {
        case 0:
          args.emplace_back(int(rng()));
          break;
        case 1:
          args.emplace_back(unsigned(rng()));
          break;
        case 2:
          args.emplace_back(double(int32_t(rng())) / 7.0);
          break;
        case 3:
          args.emplace_back(word);
          break;
        case 4:
          args.emplace_back(narrow);
          break;
        case 5:
          args.emplace_back(char16_t(rng() & 0xFFFF));
          break;
        default:
          args.emplace_back(static_cast<const char16_t*>(nullptr));
          break;
      }
    }
    const size_t limit = rng() % 2 ? 4095 : size_t(rng() % 64);
    const std::u16string out = format_text(format.c_str(), args, limit);
    ASSERT_LE(out.size(), limit) << "round " << round;
  }
}

TEST(FrameFormat, WithoutArgumentsEveryConversionStandsAsItIs) {
  struct Case {
    const char16_t* format;
    const char16_t* shown;
  } cases[] = {
      {u"%s %d %x %p %c %f", u"%s %d %x %p %c %f"},
      {u"%-10.3ls|%*d|%.*f", u"%-10.3ls|%*d|%.*f"},
      {u"100%% %n done", u"100%  done"},
      {u"%y %", u"%y %"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_text(c.format, std::span<const FormatArg>()), c.shown);
  }
}

TEST(FrameFormat, PrintfRulesForSuppliedArguments) {
  struct Case {
    const char16_t* format;
    std::vector<FormatArg> args;
    const char16_t* shown;
  } cases[] = {
      {u"%d:%d", {3, 4}, u"3:4"},
      {u"%d - %s", {7, u"Seven"}, u"7 - Seven"},
      {u"%5d|%-5d|%05d", {42, 42, 42}, u"   42|42   |00042"},
      {u"%x %X %#x %o", {255u, 255u, 255u, 8u}, u"ff FF 0xff 10"},
      {u"%u", {-1}, u"4294967295"},
      {u"%hd %hhu", {70000, 300}, u"4464 44"},
      {u"%lld", {1LL << 40}, u"1099511627776"},
      {u"%Lf %.2f %e", {10.0, 3.14159, 1234.5}, u"10.000000 3.14 1.234500e+03"},
      {u"%.3s|%6s|%-6s|", {u"abcdef", u"ab", u"ab"}, u"abc|    ab|ab    |"},
      {u"%*d|%.*f", {4, 7, 1, 2.25}, u"   7|2.2"},
      {u"%c%c", {u'a', 0x1F600}, u"a\U0001F600"},
      {u"%S", {"Na\xC3\xAFve"}, u"Na\u00EFve"},
      {u"%s", {static_cast<const char16_t*>(nullptr)}, u"(null)"},
      {u"%d", {u"x"}, u"%d"},
      {u"%s|%s", {42, u"y"}, u"%s|y"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_text(c.format, c.args), c.shown);
  }
}

TEST(FrameFormat, StarWidthsAtTheEndsOfTheirRangeAreHeldToTheFieldLimit) {
  // The most negative width is a left-justified field of the limit, not a negation
  // past the range; an unsigned width above the signed range is not negative.
  const std::u16string left = format_text(u"%*d", {static_cast<long long>(INT64_MIN), 7});
  ASSERT_FALSE(left.empty());
  EXPECT_EQ(left.front(), u'7');
  EXPECT_LE(left.size(), 4096u);
  const std::u16string right = format_text(u"%*d", {~0ULL, 7});
  ASSERT_FALSE(right.empty());
  EXPECT_EQ(right.back(), u'7');
  EXPECT_EQ(right.front(), u' ');
  EXPECT_LE(right.size(), 4096u);
}

// A narrow text that ends inside a multi-byte sequence: the bytes stand for
// themselves and nothing after the terminator is read (each text lives in a block
// of exactly its size, so the sanitizer build sees any read beyond it).
TEST(FrameFormat, NarrowTextsCutInsideASequenceAreReadNoFurther) {
  struct Case {
    std::string bytes;
    const char16_t* shown;
  } cases[] = {
      {"\xF0", u"\u00F0"},
      {"a\xF0\x9F", u"a\u00F0\u009F"},
      {"\xE2\x82", u"\u00E2\u0082"},
      {"\xC3", u"\u00C3"},
  };
  for (const Case& c : cases) {
    std::vector<char> block(c.bytes.begin(), c.bytes.end());
    block.push_back(0);
    block.shrink_to_fit();
    EXPECT_EQ(format_text(u"%S", {static_cast<const char*>(block.data())}), c.shown);
  }
}

}  // namespace
