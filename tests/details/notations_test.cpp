// The five notations of a byte code in the details window.
#include "details/notations.h"
#include "engine/bytechars.h"

#include <gtest/gtest.h>

namespace {

// Codes 0, 8 and 10 show code 1's character in the ASCII notation, while 65, 171 and 255 show
// their own. Decimal and octal are zero-padded to three digits, and binary splits its two nibbles
// with a space.
TEST(Notations, ExamplesIncludingTheSubstitutedCharacters) {
    struct Case {
        int code;
        QString ascii, hex, dec, oct, bin;
    };
    // The character shown in place of codes whose own glyph is not used.
    const QString codeOne = QString(engine::byteChar(1));
    const Case cases[] = {
        {0, codeOne, "00", "000", "000", "0000 0000"},
        {10, codeOne, "0A", "010", "012", "0000 1010"},
        {65, "A", "41", "065", "101", "0100 0001"},
        {255, QString(engine::byteChar(255)), "FF", "255", "377", "1111 1111"},
        {8, codeOne, "08", "008", "010", "0000 1000"},
        {171, QString(engine::byteChar(171)), "AB", "171", "253", "1010 1011"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto v = static_cast<std::uint8_t>(c.code);
        EXPECT_EQ(details::asciiNotation(v), c.ascii);
        EXPECT_EQ(details::hexNotation(v), c.hex);
        EXPECT_EQ(details::decNotation(v), c.dec);
        EXPECT_EQ(details::octNotation(v), c.oct);
        EXPECT_EQ(details::binNotation(v), c.bin);
    }
}

// Every code: the digits read back as the code itself, in their fixed widths.
TEST(Notations, EveryCodeReadsBackInEachBase) {
    // Reading each notation back in its base with toInt proves the digits, and the fixed sizes
    // prove the padding: two hex, three decimal, three octal, and nine binary counting the space.
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const auto v = static_cast<std::uint8_t>(code);
        const QString hex = details::hexNotation(v);
        const QString dec = details::decNotation(v);
        const QString oct = details::octNotation(v);
        const QString bin = details::binNotation(v);
        ASSERT_EQ(hex.size(), 2);
        ASSERT_EQ(dec.size(), 3);
        ASSERT_EQ(oct.size(), 3);
        ASSERT_EQ(bin.size(), 9);
        EXPECT_EQ(hex, hex.toUpper());
        bool ok = false;
        EXPECT_EQ(hex.toInt(&ok, 16), code);
        EXPECT_TRUE(ok);
        EXPECT_EQ(dec.toInt(&ok, 10), code);
        EXPECT_TRUE(ok);
        EXPECT_EQ(oct.toInt(&ok, 8), code);
        EXPECT_TRUE(ok);
        EXPECT_EQ(bin[4], QLatin1Char(' '));
        // Dropping the space at index 4 leaves eight binary digits: 1010 1011 becomes 10101011,
        // which is 171.
        EXPECT_EQ(QString(bin).remove(4, 1).toInt(&ok, 2), code);
        EXPECT_TRUE(ok);
        const QString ascii = details::asciiNotation(v);
        ASSERT_EQ(ascii.size(), 1);
        // Only these five codes take the substitute; every other code shows byteChar of itself.
        const bool substituted = code == 0 || code == 8 || code == 9 || code == 10 || code == 13;
        EXPECT_EQ(ascii[0], engine::byteChar(substituted ? 1 : v));
    }
}

} // namespace
