// The checks of a file selection and the page read, without a window.
#include "engine/filenames.h"
#include "platform/fileaccess.h"
#include "platform/filenames.h"
#include "platform/fileselection.h"
#include "tests/fixtures.h"
#include "tests/loop_device.h"

#include <QDateTime>
#include <QFile>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A page of the file at path, read as the window reads one.
platform::PageRead readPage(const QString& path, std::int64_t pageStart, std::int64_t fileSize) {
    return platform::readPage(engine::FileByteSource(engine::encodeFileName(path)), path, pageStart,
                              fileSize, 160);
}

} // namespace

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
        const auto page = readPage(path, c.pageStart, kLargest);
        ASSERT_TRUE(page.bytes.has_value()) << c.pageStart << page.message.toStdString();
        EXPECT_EQ(*page.bytes, c.bytes) << c.pageStart;
    }
}

TEST(FileSelectionTest, PagesAreReadWholeOrReportedWithTheFileAndTheReason) {
    FixtureDir dir;
    const QString path = dir.file(QStringLiteral("p"), countingBytes(350));
    const auto last = readPage(path, 321, 350);
    ASSERT_TRUE(last.bytes.has_value());
    EXPECT_EQ(*last.bytes, countingBytes(350).mid(320));
    EXPECT_EQ(readPage(path, 161, 350).bytes, countingBytes(350).mid(160, 160));

    // Shrunk since the selection, and gone.
    dir.file(QStringLiteral("p"), countingBytes(200));
    const auto shrunk = readPage(path, 161, 350);
    EXPECT_FALSE(shrunk.bytes.has_value());
    EXPECT_EQ(shrunk.message, QStringLiteral("The file \"%1\" could not be read: the file is "
                                             "shorter than when it was selected.")
                                  .arg(path));
    QFile::remove(path);
    const auto gone = readPage(path, 1, 350);
    EXPECT_FALSE(gone.bytes.has_value());
    EXPECT_TRUE(
        gone.message.startsWith(QStringLiteral("The file \"%1\" could not be read: ").arg(path)));
}

// A name that is no valid UTF-8, beside the name Qt's own decoding would
// make of it: the selection and every page read through its source read the
// named file, and a FIFO or a link to a device put in its place is refused
// without waiting.
TEST(FileSelectionTest, TheSelectedNameIsReadByItsOwnBytes) {
    FixtureDir dir;
    const QByteArray folder = QFile::encodeName(dir.path(QString()));
    const QByteArray named = folder + "/bad\xff\xfe.bin";
    const QByteArray decoy = folder + "/bad\xef\xbf\xbd\xef\xbf\xbd.bin";
    const auto write = [](const QByteArray& name, const QByteArray& bytes) {
        QFile f(QFile::decodeName(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(decoy, QByteArray(400, 'D'));
    ASSERT_EQ(QFile::decodeName(named), QFile::decodeName(decoy)); // Qt reads the two alike
    std::FILE* f = std::fopen(named.constData(), "w");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(countingBytes(350).constData(), 1, 350, f), 350u);
    std::fclose(f);

    const QString path = engine::decodeFileName(named);
    const auto check = platform::checkFileForBrowsing(path, 160);
    ASSERT_TRUE(check.file.has_value()) << check.reason.toStdString();
    EXPECT_EQ(check.file->size, 350);
    EXPECT_EQ(check.file->firstBytes, countingBytes(160));
    const engine::ByteSource& source = *check.file->source;
    EXPECT_EQ(platform::readPage(source, path, 321, 350, 160).bytes, countingBytes(350).mid(320));

    const QString notRegular =
        QStringLiteral("The file \"%1\" could not be read: not a regular file.")
            .arg(platform::shownInOrder(path));
    ASSERT_EQ(::unlink(named.constData()), 0);
    ASSERT_EQ(::mkfifo(named.constData(), 0600), 0);
    EXPECT_EQ(platform::readPage(source, path, 1, 350, 160).message, notRegular);
    ASSERT_EQ(::unlink(named.constData()), 0);
    ASSERT_EQ(::symlink("/dev/zero", named.constData()), 0);
    EXPECT_EQ(platform::readPage(source, path, 1, 350, 160).message, notRegular);
    ::unlink(named.constData()); // a name Qt could not remove with the folder
}

// A block device is selected like a file of the size it gives: its first
// bytes and its pages come from the device, its stamp from its node.
TEST(FileSelectionTest, ABlockDeviceIsReadLikeAFileOfItsSize) {
    FixtureDir dir;
    constexpr std::int64_t kSize = 3 << 20;
    const QByteArray end = "LAST";
    const QString backing = dir.sparseFile(QStringLiteral("disk.img"), kSize, kSize - 4, end);
    {
        QFile f(backing);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(countingBytes(160));
    }
    const LoopDevice loop(backing);
    if (loop.device().isEmpty())
        GTEST_SKIP() << loop.reason().toStdString();
    // A node of its own for the device, whose time the test may set.
    struct stat device {};
    ASSERT_EQ(::stat(loop.device().constData(), &device), 0);
    const QString path = dir.path(QStringLiteral("disk"));
    const QByteArray node = QFile::encodeName(path);
    if (::mknod(node.constData(), S_IFBLK | 0600, device.st_rdev) != 0)
        GTEST_SKIP() << "no device node can be made here";
    const std::array<timespec, 2> times{timespec{0, UTIME_OMIT}, timespec{86400, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, node.constData(), times.data(), 0), 0);
    const auto check = platform::checkFileForBrowsing(path, 160);
    ASSERT_TRUE(check.file.has_value()) << check.reason.toStdString();
    EXPECT_TRUE(check.message.isEmpty());
    EXPECT_EQ(check.file->size, kSize);
    EXPECT_EQ(check.file->firstBytes, countingBytes(160));
    EXPECT_EQ(check.file->stamp, platform::formatStamp(QDateTime::fromSecsSinceEpoch(86400)));
    const std::int64_t lastPage = (kSize - 1) / 160 * 160 + 1;
    EXPECT_EQ(platform::readPage(*check.file->source, path, lastPage, kSize, 160).bytes,
              QByteArray(kSize - lastPage + 1 - 4, '\0') + end);
}

// A block device this user may not read is refused with the reason and who
// may read it; character devices stay refused silently. Checked as the
// unprivileged user "nobody" (65534) on device nodes made for the test.
TEST(FileSelectionTest, AnUnreadableBlockDeviceSaysWhoMayReadIt) {
    FixtureDir dir;
    const QString folder = dir.path(QString());
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    const group* disk = ::getgrnam("disk");
    const struct {
        QString name;
        gid_t group;
        mode_t mode;
        QString reason;
    } cases[] = {
        {QStringLiteral("byGroup"), disk ? disk->gr_gid : 0, 0660,
         QStringLiteral("permission denied: block devices are readable by root and by the "
                        "members of the group %1")
             .arg(QString::fromLocal8Bit(disk ? disk->gr_name : "root"))},
        {QStringLiteral("byRoot"), 0, 0600,
         QStringLiteral("permission denied: this block device is readable by root only")},
    };
    for (const auto& c : cases) {
        const QByteArray node = QFile::encodeName(dir.path(c.name));
        if (::mknod(node.constData(), S_IFBLK | c.mode, makedev(7, 0)) != 0 ||
            ::chown(node.constData(), 0, c.group) != 0 || ::chmod(node.constData(), c.mode) != 0)
            GTEST_SKIP() << "no device node can be made here";
        int channel[2];
        ASSERT_EQ(::pipe(channel), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(channel[0]);
            QByteArray said = "could not become nobody";
            if (::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
                ::setresuid(65534, 65534, 65534) == 0) {
                const auto check = platform::checkFileForBrowsing(dir.path(c.name), 160);
                said = (check.file ? QStringLiteral("shown") : check.message + u'|' + check.reason)
                           .toUtf8();
            }
            const bool written = ::write(channel[1], said.constData(), said.size()) == said.size();
            ::_exit(written ? 0 : 1);
        }
        ::close(channel[1]);
        QByteArray said;
        char buffer[512];
        for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
            said.append(buffer, n);
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        const QString path = dir.path(c.name);
        EXPECT_EQ(QString::fromUtf8(said),
                  QStringLiteral("The file \"%1\" could not be read: %2.|%3")
                      .arg(path, c.reason, c.reason.left(1).toUpper() + c.reason.mid(1)));
    }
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
    EXPECT_TRUE(readPage(QStringLiteral("/nonexistent/a\u202Egnp.exe"), 1, 10)
                    .message.contains(QStringLiteral("a<U+202E>gnp.exe")));
}

TEST(FileNamesTest, ANameAsQtsDialogReadsItLeadsBackToItsFile) {
    // A name as Qt's own dialog reads it (U+FFFD) leads back to its file.
    FixtureDir dir;
    const QByteArray folder = QFile::encodeName(dir.path(QString()));
    const QByteArray bad = folder + "/bad\xff.bin";
    std::FILE* f = std::fopen(bad.constData(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    const QString lossy = QFile::decodeName(bad);
    EXPECT_EQ(engine::encodeFileName(platform::recoverFileName(lossy)), bad);
    ::unlink(bad.constData()); // a name Qt could not remove with the folder
    EXPECT_EQ(platform::recoverFileName(dir.path(QStringLiteral("x"))),
              dir.path(QStringLiteral("x")));
}
