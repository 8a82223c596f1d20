/*
 * Checks that toUtf8 and fromUtf8 encode and decode wide strings, that decoding undoes encoding,
 * and that bad input becomes replacement characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "StringConv.h"

namespace {

struct Utf8Case {
    std::wstring wide;
    std::string utf8;
};

TEST(StringConv, ToUtf8EncodesEachLengthAndReplacesInvalidCodePoints) {
    // 0xD800 is a lone surrogate and 0x110000 lies past the last Unicode code point, so neither
    // has a valid encoding.
    const Utf8Case cases[] = {
        {L"c:\\a.png", "c:\\a.png"},
        {L"\u00e9\u20ac\U0001F600", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {std::wstring(1, static_cast<wchar_t>(0xD800)), "\xEF\xBF\xBD"},
        {std::wstring(1, static_cast<wchar_t>(0x110000)), "\xEF\xBF\xBD"},
    };
    for (const Utf8Case& c : cases) EXPECT_EQ(toUtf8(c.wide), c.utf8);
}

TEST(StringConv, FromUtf8DecodesWhatToUtf8EncodesAndReplacesMalformedBytes) {
    const std::wstring text = L"a\u00e9\u20ac\U0001F600";
    EXPECT_EQ(fromUtf8(toUtf8(text)), text);
    EXPECT_EQ(fromUtf8("a\xC3"), L"a\uFFFD");
    EXPECT_EQ(fromUtf8("\xFF"
                       "b"),
              L"\uFFFDb");
}

}  // namespace
