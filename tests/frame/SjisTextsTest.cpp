/*
 * The tests hold a table of UTF-8 texts paired with code page 932 bytes against an independent
 * converter, glibc's iconv. They also check the table's byte order and compare the compile-time
 * lookup SJ with the runtime lookup FindSjisText.
 */
#include "frame/text/SjisTexts.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Converts with glibc's iconv; false on any conversion error.
bool Convert(const char* to, const char* from, const std::string& in, std::string& out) {
    // iconv_open reports failure as the value -1 cast to iconv_t, not as a null pointer.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // Going from CP932 to UTF-8, a one-byte half-width katakana grows to three bytes, so four
    // times the input plus 16 leaves room for the whole result.
    std::string buffer(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = buffer.data();
    std::size_t dstLeft = buffer.size();
    std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1) || srcLeft != 0) return false;
    out.assign(buffer.data(), buffer.size() - dstLeft);
    return true;
}

TEST(FrameSjisTexts, EveryEntryConvertsBackToItsUtf8Text) {
    // The size check keeps an empty table from passing the loop below without testing anything.
    ASSERT_GT(AllSjisTexts().size(), 1000u);
    std::size_t checked = 0;
    for (const SjisTextEntry& e : AllSjisTexts()) {
        std::string utf8;
        ASSERT_TRUE(Convert("UTF-8", "CP932", e.sjis, utf8)) << e.utf8;
        EXPECT_EQ(utf8, e.utf8);
        ++checked;
    }
    EXPECT_EQ(checked, AllSjisTexts().size());
}

TEST(FrameSjisTexts, TableIsSortedAndUnique) {
    auto all = AllSjisTexts();
    for (std::size_t k = 1; k < all.size(); ++k) {
        // Strictly less than zero proves order and uniqueness at once, since equal neighbours
        // would compare as 0.
        EXPECT_LT(sjis_detail::CompareBytes(all[k - 1].utf8, all[k].utf8), 0) << all[k].utf8;
    }
}

TEST(FrameSjisTexts, CompileTimeLookupGivesShiftJisBytes) {
    // "名" is 0x96 0xBC and "カ月" is 0x83 0x4A 0x8C 0x8E in code page 932.
    constexpr const char* mei = SJ("名");
    constexpr const char* kagetsu = SJ("カ月");
    EXPECT_STREQ(mei, "\x96\xBC");
    EXPECT_STREQ(kagetsu, "\x83\x4A\x8C\x8E");
    EXPECT_STREQ(SJ("－"), "\x81\x7C");  // full-width hyphen-minus of code page 932
    EXPECT_STREQ(FindSjisText("名"), mei);
    EXPECT_EQ(FindSjisText("not in the table"), nullptr);
    // Texts with format directives and escapes keep them.
    EXPECT_STREQ(SJ("%s軍団"), "%s\x8C\x52\x92\x63");
    std::string withNewline = SJ("新武将\n登録");
    EXPECT_NE(withNewline.find('\n'), std::string::npos);
}

}  // namespace
