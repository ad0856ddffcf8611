#include <gtest/gtest.h>

#include "platform/core/CodePage1250.h"

namespace {

TEST(CodePage1250, CzechLettersBothWays) {
  // "Příliš žluťoučký kůň úpěl ďábelské ódy"
  const std::string utf8 =
      "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88 "
      "\xC3\xBAp\xC4\x9Bl \xC4\x8F\xC3\xA1\x62\x65lsk\xC3\xA9 \xC3\xB3\x64y";
  const std::string cp1250 =
      "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1\x62\x65lsk\xE9 \xF3\x64y";
  EXPECT_EQ(Utf8ToCp1250(utf8), cp1250);
  EXPECT_EQ(Cp1250ToUtf8(cp1250), utf8);
  EXPECT_EQ(Cp1250ToUtf8("\x80\x8A\xA9"), "\xE2\x82\xAC\xC5\xA0\xC2\xA9");  // €, Š, ©
}

TEST(CodePage1250, WhatCannotBeConvertedBecomesQuestionMarks) {
  struct Case {
    std::string in, out;
  } toCp1250[] = {
      {"a\xE2\x86\x92z", "a?z"},    // → has no place in the code page
      {"\xF0\x9F\x8E\xB5!", "?!"},  // a four-byte character
      {"a\xFFz", "a?z"},            // not UTF-8 at all
      {"\xC5", "?"},                // cut short at the end
      {std::string(5000, 'x') + "\xE2\x86\x92", std::string(5000, 'x') + "?"},
  };
  for (const Case& c : toCp1250) EXPECT_EQ(Utf8ToCp1250(c.in), c.out) << c.in;
  EXPECT_EQ(Cp1250ToUtf8("a\x81z\x98"), "a?z?");  // bytes the code page leaves undefined
  EXPECT_EQ(Utf8ToCp1250(""), "");
}

TEST(CodePage1250, Utf8Validity) {
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"\xC5\xBE", true},
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xC5", false},              // cut short
      {"\xC0\xAF", false},          // overlong '/'
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\x80", false},              // lone continuation
      {"\x9E\x9D", false},          // code page 1250 text
      // long ASCII runs go faster, and what stands in or after them is still seen
      {std::string(70, 'a') + "\xC5\xBE" + std::string(33, 'b'), true},
      {std::string(31, 'a') + "\x9E" + std::string(40, 'b'), false},
      {std::string(64, 'a') + "\xC5", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
}

}  // namespace
