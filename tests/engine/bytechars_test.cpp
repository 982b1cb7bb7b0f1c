/*
 * Checks the table that gives each byte code one character to show, and the way back from shown or
 * typed characters to bytes. byteChar and charToByte must undo each other except where two codes
 * share a glyph. Five unassigned codes share one placeholder that reads back as nothing.
 * displayChar swaps a few control codes for code 1's glyph, and textToBytes turns a whole string
 * into bytes, or gives nullopt if any character has no byte.
 */
#include "engine/bytechars.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>

TEST(ByteChars, TypedTextTurnsBackIntoTheBytesItShows) {
    // Every code except 0 and the unassigned five turns back into itself,
    // except that glyphs shared with a printable code mean the printable one.
    const std::map<int, int> shared = {{7, 0x95}, {20, 0xB6}, {21, 0xA7}};
    for (int code = 1; code < 256; ++code) {
        // These show the placeholder, which the next test requires to read back as nothing.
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
    // Exactly the five codes skipped above show it.
    EXPECT_EQ(count, 5);
    EXPECT_FALSE(engine::charToByte(placeholder).has_value());
}

TEST(ByteChars, KnownCharacters) {
    EXPECT_EQ(engine::byteChar(0x41), QChar(u'A'));
    EXPECT_EQ(engine::byteChar(0x80), QChar(u'\u20AC'));
    EXPECT_EQ(engine::byteChar(0x01), QChar(u'\u263A'));
    EXPECT_EQ(engine::byteChar(0x7F), QChar(u'\u2302'));
    EXPECT_EQ(engine::byteChar(0xE9), QChar(u'\u00E9'));
    // displayChar shows code 1's glyph for 0, 8, 9, 10 and 13; code 12 keeps its own.
    for (int code : {0, 8, 9, 10, 13})
        EXPECT_EQ(engine::displayChar(static_cast<std::uint8_t>(code)), engine::byteChar(1));
    EXPECT_EQ(engine::displayChar(12), engine::byteChar(12));
}

// Each case must give the whole byte string or nullopt: an 'a' followed by one character with no
// byte yields nothing at all, not just the 'a'.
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
    // toStdString lets gtest print the failing typed text.
    for (const auto& c : cases)
        EXPECT_EQ(engine::textToBytes(c.typed), c.bytes) << c.typed.toStdString();
}
