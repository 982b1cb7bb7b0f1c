// Typed text as the bytes of each encoding, with the alternatives that
// ignore case, against byte patterns written out here.
#include "engine/text_encoding.h"

#include <gtest/gtest.h>

namespace {

using engine::TextEncoding;

QByteArray hex(const char* digits) {
    return QByteArray::fromHex(digits);
}

struct Row {
    QString text;
    TextEncoding encoding;
    bool matchCase;
    const char* bytes;       // hex
    const char* alternative; // hex; empty: none
    const char* unitStarts;  // hex; empty: none
};

QString ucs4(char32_t c) {
    return QString::fromUcs4(&c, 1);
}

TEST(TextEncoding, TypedTextAsBytes) {
    const QString andre = QStringLiteral("Andr\u00E9");
    const QString grin = ucs4(0x1F600);    // outside the BMP, no case
    const QString deseret = ucs4(0x10400); // outside the BMP, lower case U+10428
    const Row rows[] = {
        // Windows-1252 as today: one byte a character, the letter pairs its own.
        {andre, TextEncoding::Windows1252, true, "416e6472e9", "", ""},
        {andre, TextEncoding::Windows1252, false, "416e6472e9", "", ""},
        {QStringLiteral("\u20AC\u263A"), TextEncoding::Windows1252, true, "8001", "", ""},
        // UTF-8: é is two bytes, É too.
        {andre, TextEncoding::Utf8, true, "416e6472c3a9", "", ""},
        {andre, TextEncoding::Utf8, false, "416e6472c3a9", "614e4452c389", "010101010100"},
        // Ω/ω differ in both bytes; ß has no one-character partner; ı's
        // partner I is one byte against two, so it matches as typed.
        {QStringLiteral("\u03A9"), TextEncoding::Utf8, false, "cea9", "cf89", "0100"},
        {QStringLiteral("\u00DF"), TextEncoding::Utf8, false, "c39f", "c39f", "0100"},
        {QStringLiteral("\u0131"), TextEncoding::Utf8, false, "c4b1", "c4b1", "0100"},
        {grin, TextEncoding::Utf8, false, "f09f9880", "f09f9880", "01000000"},
        {deseret, TextEncoding::Utf8, false, "f0909080", "f09090a8", "01000000"},
        {deseret, TextEncoding::Utf8, true, "f0909080", "", ""},
        // UTF-16 in both byte orders: surrogate pairs outside the BMP; in
        // UTF-16 ı and I are both two bytes and fold.
        {andre, TextEncoding::Utf16LE, true,
         "41006e00640072"
         "00e900",
         "", ""},
        {andre, TextEncoding::Utf16LE, false, "41006e0064007200e900", "61004e0044005200c900",
         "01000100010001000100"},
        {andre, TextEncoding::Utf16BE, false, "0041006e0064007200e9", "0061004e0044005200c9",
         "01000100010001000100"},
        {QStringLiteral("\u0131"), TextEncoding::Utf16LE, false, "3101", "4900", "0100"},
        {grin, TextEncoding::Utf16LE, true, "3dd800de", "", ""},
        {grin, TextEncoding::Utf16BE, true, "d83dde00", "", ""},
        {deseret, TextEncoding::Utf16LE, false, "01d800dc", "01d828dc", "01000000"},
        {deseret, TextEncoding::Utf16BE, false, "d801dc00", "d801dc28", "01000000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.text.toStdString() << " in "
                                        << engine::encodingName(r.encoding).toStdString()
                                        << (r.matchCase ? " case" : " no case"));
        const auto encoded = engine::encodeText(r.text, r.encoding, r.matchCase);
        ASSERT_TRUE(std::holds_alternative<engine::EncodedText>(encoded));
        const auto& e = std::get<engine::EncodedText>(encoded);
        EXPECT_EQ(e.bytes.toHex(), hex(r.bytes).toHex());
        EXPECT_EQ(e.alternative.toHex(), hex(r.alternative).toHex());
        EXPECT_EQ(e.unitStarts.toHex(), hex(r.unitStarts).toHex());
        EXPECT_EQ(engine::encodedLength(r.text, r.encoding), e.bytes.size());
        EXPECT_EQ(engine::decodeText(e.bytes, r.encoding), r.text);
    }
}

TEST(TextEncoding, CharactersTheEncodingCannotHold) {
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    struct Refusal {
        QString text;
        TextEncoding encoding;
        char32_t character;
    };
    const Refusal refusals[] = {
        {QStringLiteral("\u03A9"), TextEncoding::Windows1252, 0x03A9},
        {ucs4(0x1F600), TextEncoding::Windows1252, 0x1F600},
        {lone, TextEncoding::Windows1252, 0xFFFD},
        {lone, TextEncoding::Utf8, 0xD800},
        {QString(QChar(0xDC00)), TextEncoding::Utf16LE, 0xDC00},
        {ucs4(0x1F600).left(1), TextEncoding::Utf16BE, 0xD83D},
    };
    for (const Refusal& r : refusals) {
        for (bool matchCase : {true, false}) {
            const auto encoded = engine::encodeText(r.text, r.encoding, matchCase);
            ASSERT_TRUE(std::holds_alternative<engine::Unencodable>(encoded));
            EXPECT_EQ(std::get<engine::Unencodable>(encoded).character, r.character);
        }
    }
}

TEST(TextEncoding, NamesBothWays) {
    for (TextEncoding e : engine::kTextEncodings)
        EXPECT_EQ(engine::encodingFromName(engine::encodingName(e)), e);
    EXPECT_EQ(engine::encodingName(TextEncoding::Utf16LE), QStringLiteral("UTF-16LE"));
    EXPECT_FALSE(engine::encodingFromName(QStringLiteral("utf-8")));
    EXPECT_FALSE(engine::encodingFromName(QString()));
}

} // namespace
