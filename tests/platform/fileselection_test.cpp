// The checks of a file selection and the page read, without a window.
#include "platform/filenames.h"
#include "platform/fileselection.h"
#include "tests/fixtures.h"

#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(FileSelectionTest, AFileThatPassesComesWithItsFirstBytes) {
    FixtureDir dir;
    for (int size : {0, 5, 160, 161, 1000}) {
        const QString path = dir.file(QStringLiteral("f%1").arg(size), countingBytes(size));
        const auto check = platform::checkFileForBrowsing(path, 160);
        ASSERT_TRUE(check.file.has_value()) << size;
        EXPECT_EQ(check.file->path, path);
        EXPECT_EQ(check.file->size, size);
        EXPECT_EQ(check.file->firstBytes, countingBytes(std::min(size, 160)));
        EXPECT_EQ(check.file->stamp.size(), 14) << check.file->stamp.toStdString();
        EXPECT_TRUE(check.message.isEmpty());
    }
}

TEST(FileSelectionTest, RefusalsAreSilentExceptForTheSizeLimitAndReadFailures) {
    FixtureDir dir;
    const QString fifo = dir.path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString path;
        QString reason;
    } silent[] = {
        {QString(), QStringLiteral("No file name")},
        {dir.path(QStringLiteral("missing")), QStringLiteral("No such file or directory")},
        {dir.path(QString()), QStringLiteral("Is a folder, not a regular file")},
        {fifo, QStringLiteral("Is a named pipe (FIFO), not a regular file")},
        {QStringLiteral("/dev/null"), QStringLiteral("Is a device, not a regular file")},
    };
    for (const auto& [path, reason] : silent) {
        const auto check = platform::checkFileForBrowsing(path, 160);
        EXPECT_FALSE(check.file.has_value()) << path.toStdString();
        EXPECT_TRUE(check.message.isEmpty()) << path.toStdString();
        EXPECT_EQ(check.reason, reason) << path.toStdString();
    }
    // A regular file whose first page cannot be read says so: here one
    // that cannot be opened, even by root (a write-only kernel setting).
    const QString unreadable = writeOnlyKernelFile();
    if (!unreadable.isEmpty()) {
        const auto check = platform::checkFileForBrowsing(unreadable, 160);
        EXPECT_FALSE(check.file.has_value());
        EXPECT_EQ(check.message,
                  QStringLiteral("The file \"%1\" could not be read: permission denied.")
                      .arg(unreadable));
        EXPECT_EQ(check.reason, QStringLiteral("Permission denied"));
    }
    const QString huge = dir.sparseFile(QStringLiteral("huge"), std::int64_t{2147483647} + 1);
    const auto check = platform::checkFileForBrowsing(huge, 160);
    EXPECT_FALSE(check.file.has_value());
    EXPECT_TRUE(check.message.contains(huge));
    EXPECT_TRUE(check.message.contains(QStringLiteral("2,147,483,647")));
    EXPECT_TRUE(
        platform::checkFileForBrowsing(dir.sparseFile(QStringLiteral("max"), 2147483647), 160)
            .file.has_value());
}

TEST(FileSelectionTest, PagesAreReadWholeOrReportedWithTheFileAndTheReason) {
    FixtureDir dir;
    const QString path = dir.file(QStringLiteral("p"), countingBytes(350));
    const auto last = platform::readPage(path, 321, 350, 160);
    ASSERT_TRUE(last.bytes.has_value());
    EXPECT_EQ(*last.bytes, countingBytes(350).mid(320));
    EXPECT_EQ(platform::readPage(path, 161, 350, 160).bytes, countingBytes(350).mid(160, 160));

    // Shrunk since the selection, and gone.
    dir.file(QStringLiteral("p"), countingBytes(200));
    const auto shrunk = platform::readPage(path, 161, 350, 160);
    EXPECT_FALSE(shrunk.bytes.has_value());
    EXPECT_EQ(shrunk.message, QStringLiteral("The file \"%1\" could not be read: the file is "
                                             "shorter than when it was selected.")
                                  .arg(path));
    QFile::remove(path);
    const auto gone = platform::readPage(path, 1, 350, 160);
    EXPECT_FALSE(gone.bytes.has_value());
    EXPECT_TRUE(
        gone.message.startsWith(QStringLiteral("The file \"%1\" could not be read: ").arg(path)));
}

TEST(FileNamesTest, OutsideTextIsShownInItsRealOrder) {
    EXPECT_EQ(platform::shownInOrder(QStringLiteral("/tmp/plain name.bin")),
              QStringLiteral("/tmp/plain name.bin"));
    EXPECT_EQ(platform::shownInOrder(QStringLiteral("/tmp/photo\u202Egnp.exe")),
              QStringLiteral("/tmp/photo<U+202E>gnp.exe"));
    for (const char16_t c : {u'\u200E', u'\u200F', u'\u202A', u'\u202D', u'\u2066', u'\u2069'})
        EXPECT_FALSE(platform::shownInOrder(QString(QChar(c))).contains(QChar(c)));
    // Right-to-left letters keep their own order inside an isolate.
    EXPECT_EQ(platform::shownInOrder(QStringLiteral("\u05D0\u05D1.bin")),
              QStringLiteral("\u2068\u05D0\u05D1.bin\u2069"));
    // Messages name such a file in its real order.
    EXPECT_TRUE(platform::readPage(QStringLiteral("/nonexistent/a\u202Egnp.exe"), 1, 10, 160)
                    .message.contains(QStringLiteral("a<U+202E>gnp.exe")));
}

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
        const QString decoded = platform::decodeFileName(name);
        EXPECT_EQ(platform::encodeFileName(decoded), name) << name.toHex().constData();
        if (QString::fromUtf8(name).toUtf8() == name)
            EXPECT_EQ(decoded, QString::fromUtf8(name)); // valid names read as always
        else
            EXPECT_FALSE(decoded.contains(QChar::ReplacementCharacter));
    }
    // Two invalid names that Qt would read alike stay apart.
    EXPECT_NE(platform::decodeFileName("a\xff"), platform::decodeFileName("a\xfe"));

    // A name as Qt's own dialog reads it (U+FFFD) leads back to its file.
    FixtureDir dir;
    const QByteArray folder = QFile::encodeName(dir.path(QString()));
    const QByteArray bad = folder + "/bad\xff.bin";
    std::FILE* f = std::fopen(bad.constData(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    const QString lossy = QFile::decodeName(bad);
    EXPECT_EQ(platform::encodeFileName(platform::recoverFileName(lossy)), bad);
    EXPECT_EQ(platform::recoverFileName(dir.path(QStringLiteral("x"))),
              dir.path(QStringLiteral("x")));
}
