#include "engine/bytechars.h"
#include "platform/colorchooser.h"
#include "platform/rounding.h"
#include "platform/twips.h"

#include <gtest/gtest.h>

TEST(ByteChars, TypedTextTurnsBackIntoTheBytesItShows) {
    // Every code except 0 and the unassigned five turns back into itself,
    // except that glyphs shared with a printable code mean the printable one.
    const std::map<int, int> shared = {{7, 0x95}, {20, 0xB6}, {21, 0xA7}};
    for (int code = 1; code < 256; ++code) {
        if (code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D)
            continue;
        const auto back = engine::charToByte(engine::byteChar(static_cast<std::uint8_t>(code)));
        ASSERT_TRUE(back.has_value()) << code;
        const auto it = shared.find(code);
        EXPECT_EQ(*back, it == shared.end() ? code : it->second) << code;
    }
}

TEST(ByteChars, UnassignedCodesShareOnePlaceholderNoOtherCodeShows) {
    const QChar placeholder = engine::byteChar(0x81);
    int count = 0;
    for (int code = 0; code < 256; ++code)
        count += engine::byteChar(static_cast<std::uint8_t>(code)) == placeholder;
    EXPECT_EQ(count, 5);
    EXPECT_FALSE(engine::charToByte(placeholder).has_value());
}

TEST(ByteChars, KnownCharacters) {
    EXPECT_EQ(engine::byteChar(0x41), QChar(u'A'));
    EXPECT_EQ(engine::byteChar(0x80), QChar(u'\u20AC'));
    EXPECT_EQ(engine::byteChar(0x01), QChar(u'\u263A'));
    EXPECT_EQ(engine::byteChar(0x7F), QChar(u'\u2302'));
    EXPECT_EQ(engine::byteChar(0xE9), QChar(u'\u00E9'));
    for (int code : {0, 8, 9, 10, 13})
        EXPECT_EQ(engine::displayChar(static_cast<std::uint8_t>(code)), engine::byteChar(1));
    EXPECT_EQ(engine::displayChar(12), engine::byteChar(12));
}

TEST(ByteChars, TypedTextTakesGlyphsAndTheCodePagesOwnCharacters) {
    const struct {
        QString typed;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {QStringLiteral(" ab\u20AC"), QByteArray(" ab\x80")},
        // A byte's glyph and the code page's own character both stand for it.
        {QStringLiteral("tab\there"), QByteArray("tab\there")},
        {QStringLiteral("\u25CB"), QByteArray("\x09")},
        {QStringLiteral("\r\n\u0001\u001F"), QByteArray("\r\n\x01\x1F")},
        {QString(QChar(0)), QByteArray(1, '\0')},
        {QStringLiteral("\u007F\u2302"), QByteArray("\x7F\x7F")},
        {QStringLiteral("\u00AD\u2010"), QByteArray("\xAD\xAD")},
        {QStringLiteral("\u0081\u008D\u008F\u0090\u009D"), QByteArray("\x81\x8D\x8F\x90\x9D")},
        {QStringLiteral("\u00A0\u00FF\u0178"), QByteArray("\xA0\xFF\x9F")},
        // C1 controls that Windows-1252 assigns stand for nothing.
        {QStringLiteral("\u0080"), std::nullopt},
        {QStringLiteral("\u0095"), std::nullopt},
        {QStringLiteral("a\u4E2D"), std::nullopt},
        {QStringLiteral("\u2591"), std::nullopt}, // the placeholder of five codes
        {QStringLiteral("\U0001F600"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::textToBytes(c.typed), c.bytes) << c.typed.toStdString();
}

TEST(Colors, RedIsTheLowByte) {
    EXPECT_EQ(platform::colorFromRgbValue(255), QColor(255, 0, 0));
    EXPECT_EQ(platform::colorFromRgbValue(12632256), QColor(192, 192, 192));
    EXPECT_EQ(platform::rgbValueFromColor(QColor(0, 0, 255)), 0xFF0000);
}

TEST(Rounding, ExactHalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(platform::roundHalfEven(2.5), 2);
    EXPECT_EQ(platform::roundHalfEven(3.5), 4);
    EXPECT_EQ(platform::roundHalfEven(16.5), 16);
    EXPECT_EQ(platform::roundHalfEven(17.5), 18);
    EXPECT_EQ(platform::roundHalfEven(-0.5), 0);
    EXPECT_EQ(platform::roundHalfEven(-1.5), -2);
    EXPECT_EQ(platform::roundHalfEven(-2.5), -2);
    EXPECT_EQ(platform::roundHalfEven(2.4999), 2);
    EXPECT_EQ(platform::roundHalfEven(2.5001), 3);
}

TEST(Twips, FifteenTwipsMakeAPixelAt96Dpi) {
    EXPECT_EQ(platform::twipsToPixels(1440), 96);
    EXPECT_EQ(platform::twipsToPixels(15), 1);
    EXPECT_EQ(platform::twipsRect(120, 660, 6372, 4752), QRect(8, 44, 425, 317));
}

TEST(Twips, ExactHalvesGoToTheEvenNeighbourBothWays) {
    struct Case {
        int value;
        double dpi;
        int pixels; // twips to pixels
        int twips;  // the same value as pixels, back to twips
    };
    // 144 dpi: 10 twips a pixel; 192 dpi: 7.5 twips a pixel.
    const Case cases[] = {
        {5, 144, 0, 50},   {15, 144, 2, 150},    {25, 144, 2, 250}, {35, 144, 4, 350},
        {-5, 144, 0, -50}, {-25, 144, -2, -250}, {1, 192, 0, 8},    {3, 192, 0, 22},
        {5, 192, 1, 38},   {-3, 192, 0, -22},    {7, 192, 1, 52},   {14, 192, 2, 105},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::twipsToPixels(c.value, c.dpi), c.pixels) << c.value << " @" << c.dpi;
        EXPECT_EQ(platform::pixelsToTwips(c.value, c.dpi), c.twips) << c.value << " @" << c.dpi;
    }
}
