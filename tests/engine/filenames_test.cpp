// File names as bytes: decoded for the program and encoded back unchanged.
#include "engine/filenames.h"

#include <gtest/gtest.h>

TEST(FileNamesTest, NamesThatAreNoValidUtf8KeepTheirBytes) {
    const QByteArray names[] = {
        "plain.bin",
        "caf\xc3\xa9",
        "bad\xff\xfe.bin",
        "\xc3",
        "\xed\xa0\x80 surrogate",
        "\xf0\x9f\x98\x80 four",
        "\xc0\xaf overlong",
        "\xf4\x90\x80\x80 too high",
    };
    for (const QByteArray& name : names) {
        const QString decoded = engine::decodeFileName(name);
        EXPECT_EQ(engine::encodeFileName(decoded), name) << name.toHex().constData();
        if (QString::fromUtf8(name).toUtf8() == name)
            EXPECT_EQ(decoded, QString::fromUtf8(name)); // valid names read as always
        else
            EXPECT_FALSE(decoded.contains(QChar::ReplacementCharacter));
    }
    // Two invalid names that Qt would read alike stay apart.
    EXPECT_NE(engine::decodeFileName("a\xff"), engine::decodeFileName("a\xfe"));
}
