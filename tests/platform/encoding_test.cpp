#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform.h"

namespace {

// Source literals are Shift-JIS at run time; u8 literals stay UTF-8.
std::string Utf8(const char8_t* s) {
  return std::string(reinterpret_cast<const char*>(s));
}

TEST(Encoding, RoundTripsJapaneseBetweenShiftJisAndUtf8) {
  const std::string sjis = "読み込み失敗 IPAex明朝 ｶﾀｶﾅ ①～\\";
  const std::string utf8 = Utf8(u8"読み込み失敗 IPAex明朝 ｶﾀｶﾅ ①～\\");
  ASSERT_NE(sjis, utf8);
  EXPECT_EQ(platform::SjisToUtf8(sjis), utf8);
  EXPECT_EQ(platform::Utf8ToSjis(utf8), sjis);
  EXPECT_EQ(platform::SjisToUtf8(""), "");
}

TEST(Encoding, BadBytesBecomeQuestionMarksAndConversionGoesOn) {
  // A lone lead byte at the end, and an undefined pair in the middle.
  EXPECT_EQ(platform::SjisToUtf8(std::string("a\x81")), "a?");
  EXPECT_EQ(platform::SjisToUtf8(std::string("a\x85\x40z")), "a?z");
  EXPECT_EQ(platform::Utf8ToSjis(std::string("a\xff"
                                             "b")),
            "a?b");
  // A character with no Shift-JIS form.
  EXPECT_EQ(platform::Utf8ToSjis(std::string("x\xF0\x9F\x98\x80y")), "x?y");
}

TEST(Encoding, LeadBytes) {
  const std::string sjis = "明";
  ASSERT_EQ(sjis.size(), 2u);
  EXPECT_TRUE(platform::IsSjisLead(static_cast<unsigned char>(sjis[0])));
  for (int c : {0x41, 0x7F, 0x80, 0xA0, 0xB6, 0xDF, 0xFD})
    EXPECT_FALSE(platform::IsSjisLead(c)) << c;
  for (int c : {0x81, 0x9F, 0xE0, 0xFC}) EXPECT_TRUE(platform::IsSjisLead(c)) << c;
}

}  // namespace
