// The checks of a file selection and the page read, without a window.
#include "platform/fileselection.h"
#include "tests/fixtures.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

TEST(FileSelectionTest, RefusalsAreSilentExceptForTheSizeLimit) {
    FixtureDir dir;
    const QString fifo = dir.path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString unreadable = dir.file(QStringLiteral("locked"), countingBytes(10));
    QFile::setPermissions(unreadable, {});
    const bool rootReadsAnyway = QFile(unreadable).open(QIODevice::ReadOnly);
    QStringList silent = {QString(), dir.path(QStringLiteral("missing")), dir.path(QString()), fifo,
                          QStringLiteral("/dev/null")};
    if (!rootReadsAnyway)
        silent << unreadable;
    for (const QString& path : silent) {
        const auto check = platform::checkFileForBrowsing(path, 160);
        EXPECT_FALSE(check.file.has_value()) << path.toStdString();
        EXPECT_TRUE(check.message.isEmpty()) << path.toStdString();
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
