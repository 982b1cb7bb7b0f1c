// The checks of a file selection and the page read, without a window.
#include "platform/fileselection.h"
#include "tests/fixtures.h"

#include <QFile>
#include <gtest/gtest.h>
#include <limits>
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
    // No size is too large.
    const QString big = dir.sparseFile(QStringLiteral("big"), std::int64_t{2147483647} + 1);
    const auto check = platform::checkFileForBrowsing(big, 160);
    ASSERT_TRUE(check.file.has_value());
    EXPECT_EQ(check.file->size, std::int64_t{2147483648});
    EXPECT_TRUE(check.message.isEmpty());
}

// The largest file there is, sparse on tmpfs: its first and last pages are
// read at their 64-bit offsets, its holes as zeros.
TEST(FileSelectionTest, TheLargestSparseFileReadsAtBothEnds) {
    QTemporaryDir shm(QStringLiteral("/dev/shm/tarvo-test-XXXXXX"));
    if (!shm.isValid())
        GTEST_SKIP() << "no /dev/shm";
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    const QString path = shm.filePath(QStringLiteral("largest"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.resize(kLargest))
        GTEST_SKIP() << "this file system holds no file of 2^63 - 1 bytes";
    f.write("first");
    f.seek(kLargest - 4);
    f.write("END!");
    f.close();

    const auto check = platform::checkFileForBrowsing(path, 160);
    ASSERT_TRUE(check.file.has_value());
    EXPECT_EQ(check.file->size, kLargest);
    EXPECT_EQ(check.file->firstBytes, QByteArray("first") + QByteArray(155, '\0'));

    struct Case {
        std::int64_t pageStart;
        QByteArray bytes;
    };
    const std::int64_t lastPage = (kLargest - 1) / 160 * 160 + 1; // 127 bytes
    for (const Case& c : {Case{lastPage, QByteArray(123, '\0') + "END!"},
                          Case{lastPage - 160, QByteArray(160, '\0')},
                          Case{std::int64_t{1} << 62, QByteArray(160, '\0')}}) {
        const auto page = platform::readPage(path, c.pageStart, kLargest, 160);
        ASSERT_TRUE(page.bytes.has_value()) << c.pageStart << page.message.toStdString();
        EXPECT_EQ(*page.bytes, c.bytes) << c.pageStart;
    }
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
