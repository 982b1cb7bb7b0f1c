// What changed about a shown file, from two looks at its name.
#include "app/filewatch.h"
#include "tests/fixtures.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using app::FileChange;
using app::FileLook;

// Builds a present FileLook in the brace order present, device, inode, size, modified, changed. A
// changed time of 0 takes the modified time, so only the cases that test the change time pass one.
// The device defaults to 8, and one case moves it to 9.
FileLook look(std::uint64_t inode, engine::ByteNumber size, std::int64_t modified,
              std::int64_t changed = 0, std::uint64_t device = 8) {
    return {true, device, inode, size, modified, changed == 0 ? modified : changed};
}

} // namespace

// Each case pairs the look at the time the file was shown with a later look, and gives the change
// the two should classify as.
TEST(FileWatchTest, ChangesBetweenTwoLooks) {
    struct Case {
        const char* what;
        FileLook shown;
        FileLook now;
        FileChange change;
    };
    // A value-initialized FileLook has present false, which stands for no file at the name.
    const FileLook gone{};
    const Case cases[] = {
        {"untouched", look(5, 1000, 10), look(5, 1000, 10), FileChange::None},
        {"appended", look(5, 1000, 10), look(5, 1500, 11), FileChange::Grew},
        // A write within the same tick of the clock still shows in the size.
        {"appended, same stamp", look(5, 1000, 10), look(5, 1001, 10), FileChange::Grew},
        {"cut to half", look(5, 1000, 10), look(5, 500, 11), FileChange::Shrank},
        {"cut to nothing", look(5, 1000, 10), look(5, 0, 11), FileChange::Shrank},
        {"overwritten in place", look(5, 1000, 10), look(5, 1000, 11), FileChange::Rewritten},
        // A stamp set back by the writer (touch -r, tar): the change time moves.
        {"overwritten, stamp kept", look(5, 1000, 10, 10), look(5, 1000, 10, 12),
         FileChange::Rewritten},
        {"renamed over, same size and stamp", look(5, 1000, 10), look(6, 1000, 10),
         FileChange::Replaced},
        {"same inode on another device", look(5, 1000, 10), look(5, 1000, 10, 0, 9),
         FileChange::Replaced},
        {"made again after a delete", gone, look(7, 20, 30), FileChange::Replaced},
        {"deleted", look(5, 1000, 10), gone, FileChange::Deleted},
        {"still gone", gone, gone, FileChange::None},
    };
    // The case's name goes into the failure message, so the failing row is named.
    for (const Case& c : cases)
        EXPECT_EQ(app::classifyChange(c.shown, c.now), c.change) << c.what;
}

TEST(FileWatchTest, ALookSeesRegularFilesOnly) {
    FixtureDir dir;
    const QString path = dir.file(QStringLiteral("f.bin"), QByteArray(300, 'x'));
    // lookAt takes the name as local 8-bit bytes, so each path goes through encodeName.
    const FileLook first = app::lookAt(QFile::encodeName(path));
    ASSERT_TRUE(first.present);
    EXPECT_EQ(first.size, 300);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("more");
    f.close();
    // 300 + 4 bytes on the same file is classified as Grew.
    EXPECT_EQ(app::classifyChange(first, app::lookAt(QFile::encodeName(path))), FileChange::Grew);

    const QString other = dir.file(QStringLiteral("g.bin"), QByteArray(300, 'x'));
    // The size is still 300 after the rename, but the name now points to another inode, so the
    // change is Replaced.
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()),
              0);
    EXPECT_EQ(app::classifyChange(first, app::lookAt(QFile::encodeName(path))),
              FileChange::Replaced);

    // A folder or a FIFO at the name is no file to show: the file is gone.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(app::lookAt(QFile::encodeName(path)).present);
    // A FIFO at the name gives a look with present false, so compared with the first look the file
    // counts as Deleted.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(app::classifyChange(first, app::lookAt(QFile::encodeName(path))),
              FileChange::Deleted);
    // The directory itself is not present, and neither is an empty name.
    EXPECT_FALSE(app::lookAt(QFile::encodeName(dir.path({}))).present);
    EXPECT_FALSE(app::lookAt({}).present);
}
