// What every byte source keeps: one table of cases, run against each kind of
// source. A new kind of source joins kSources and has to pass the same table.
#include "engine/byte_source.h"
#include "engine/filenames.h"
#include "engine/stripe_scan.h"
#include "tests/loop_device.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using engine::ByteNumber;
using Piece = engine::MemoryByteSource::Piece;

// A read, after the bytes were cut short to shrinkTo (when not -1).
struct Step {
    ByteNumber offset;
    ByteNumber n;
    ByteNumber shrinkTo = -1;
};

struct Case {
    const char* what;
    ByteNumber size;
    std::vector<Piece> pieces; // data at offsets; holes elsewhere
    std::vector<Step> reads;
    ByteNumber failFrom = -1;                         // reads that reach this offset fail
    QByteArray name = QByteArrayLiteral("bytes.bin"); // of a file
};

QByteArray filled(ByteNumber n, int seed) {
    QByteArray b(static_cast<qsizetype>(n), '\0');
    for (qsizetype i = 0; i < b.size(); ++i)
        b[i] = static_cast<char>((i * 7 + seed) % 251 + 1); // never 0
    return b;
}

// The bytes the case holds at offset..offset+n-1, holes as zeros.
QByteArray expected(const std::vector<Piece>& pieces, ByteNumber offset, ByteNumber n) {
    QByteArray out(static_cast<qsizetype>(n), '\0');
    for (const Piece& p : pieces) {
        const ByteNumber from = std::max(offset, p.offset);
        const ByteNumber to = std::min<ByteNumber>(offset + n, p.offset + p.bytes.size());
        if (from < to)
            std::copy_n(p.bytes.constData() + (from - p.offset), to - from,
                        out.data() + (from - offset));
    }
    return out;
}

// Four stripes of the scan's default size meet at kEdge.
constexpr ByteNumber kEdge = engine::kDefaultStripeBlocks * engine::kBlockBytes;

const std::vector<Case>& cases() {
    static const std::vector<Case> table{
        {"reads across the end",
         1000,
         {{0, filled(1000, 1)}},
         {{0, 1000}, {990, 100}, {999, 1}, {1000, 10}, {5000, 10}, {0, 0}}},
        {"holes at both ends",
         1 << 20,
         {{512 << 10, filled(8 << 10, 2)}},
         {{0, 4096},
          {(512 << 10) - 100, 200},
          {(1 << 20) - 4096, 4096},
          {(1 << 20) - 100, 200},
          {0, 1 << 20}}},
        {"a hole across a stripe edge",
         2 * kEdge,
         {{0, filled(4096, 3)}, {kEdge + (64 << 10), filled(4096, 4)}},
         {{kEdge - 100, 200}, {kEdge - 5000, 80'000}, {0, 2 * kEdge}}},
        {"a read that fails part-way",
         8192,
         {{0, filled(8192, 5)}},
         {{0, 4096}, {4000, 200}, {4096, 1}, {0, 8192}},
         4096},
        {"bytes that shrink between two reads",
         300'000,
         {{0, filled(300'000, 6)}},
         {{0, 1000}, {100'000, 100'000, 150'000}, {140'000, 20'000}, {0, 10, 0}}},
        {"bytes that shrink into a hole",
         1 << 20,
         {{0, filled(64 << 10, 7)}, {(1 << 20) - (64 << 10), filled(64 << 10, 8)}},
         {{(1 << 20) - 100, 100}, {500 << 10, 200 << 10, 600 << 10}, {(600 << 10) - 1, 2}}},
        {"a name that is no valid UTF-8",
         1000,
         {{0, filled(1000, 9)}},
         {{0, 1000}},
         -1,
         QByteArrayLiteral("bad\xff\xfe.bin")},
        {"a name with a line break",
         1000,
         {{0, filled(1000, 10)}},
         {{0, 1000}},
         -1,
         QByteArrayLiteral("two\nlines.bin")},
    };
    return table;
}

// One source made for one case, and a way to cut its bytes short.
struct Made {
    std::shared_ptr<const engine::ByteSource> source;
    std::function<void(ByteNumber size)> shrink;
    ByteNumber base = 0; // where the case's byte 0 lies in the source
    std::function<void()> cleanUp = [] {};
    ByteNumber size = -1;               // when not the case's: a device's whole sectors
    std::shared_ptr<LoopDevice> loop{}; // the device the source reads, while it is read
    QString skip{};                     // why this kind of source cannot hold the case
};

Made memorySource(const Case& c) {
    auto memory = std::make_shared<engine::MemoryByteSource>(c.size, c.pieces);
    if (c.failFrom >= 0)
        memory->failFrom(c.failFrom);
    return {memory, [memory](ByteNumber size) { memory->truncate(size); }};
}

// A regular file that cannot be read past some byte is this process's own
// memory: its bytes are placed just before a page that is not mapped, where
// a read fails with an I/O error.
Made processMemory(const Case& c) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t pages = (static_cast<std::size_t>(c.failFrom) + page - 1) / page + 1;
    void* mapped =
        ::mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return {};
    char* const end = static_cast<char*>(mapped) + (pages - 1) * page;
    ::munmap(end, page);
    const QByteArray bytes = expected(c.pieces, 0, c.failFrom);
    std::copy_n(bytes.constData(), bytes.size(), end - c.failFrom);
    Made made{std::make_shared<engine::FileByteSource>("/proc/self/mem"),
              {},
              static_cast<ByteNumber>(reinterpret_cast<std::uintptr_t>(end - c.failFrom))};
    made.cleanUp = [mapped, pages, page] { ::munmap(mapped, (pages - 1) * page); };
    return made;
}

// A real file with holes where the case has them (where the file system
// makes holes), under a folder on the build's own file system; beside it a
// decoy holding other bytes under the name Qt's own decoding would make of
// the file's name.
Made fileSource(const Case& c, const QTemporaryDir& dir) {
    if (c.failFrom >= 0)
        return processMemory(c);
    const QByteArray folder = engine::encodeFileName(dir.path()) + '/';
    const QByteArray name = folder + c.name;
    const QByteArray decoy = folder + QFile::encodeName(QFile::decodeName(c.name));
    if (decoy != name) {
        QFile f(engine::decodeFileName(decoy));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QByteArray(static_cast<qsizetype>(c.size), 'D'));
    }
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool written = fd >= 0 && ::ftruncate(fd, c.size) == 0;
    for (const Piece& p : c.pieces)
        written =
            written && ::pwrite(fd, p.bytes.constData(), static_cast<std::size_t>(p.bytes.size()),
                                p.offset) == p.bytes.size();
    if (fd >= 0)
        ::close(fd);
    if (!written)
        return {};
    // Names that are no valid UTF-8 go by their bytes: Qt could not remove them with the folder.
    return {std::make_shared<engine::FileByteSource>(name),
            [name](ByteNumber size) { ASSERT_EQ(::truncate(name.constData(), size), 0); }, 0,
            [name, decoy] {
                ::unlink(name.constData());
                ::unlink(decoy.constData());
            }};
}

const QByteArray& fileName(const Made& made) {
    return static_cast<const engine::FileByteSource&>(*made.source).name();
}

// A device's size is fixed, and no device here fails part-way.
QString whyNoDevice(const Case& c) {
    if (c.failFrom >= 0)
        return QStringLiteral("no device here fails part-way");
    for (const Step& step : c.reads)
        if (step.shrinkTo >= 0)
            return QStringLiteral("a device's size is fixed");
    return {};
}

// The reader of a block device over a regular file, whose size is told by a
// stand-in for the device's own answer: the case's size, while the file holds
// more bytes after it, which no read may reach.
Made fakeDevice(const Case& c, const QTemporaryDir& dir) {
    Made made;
    made.skip = whyNoDevice(c);
    if (!made.skip.isEmpty())
        return made;
    made = fileSource(c, dir);
    if (!made.source)
        return made;
    const QByteArray name = fileName(made);
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const QByteArray after(4096, 'X');
    const bool written = fd >= 0 && ::write(fd, after.constData(), after.size()) == after.size();
    if (fd >= 0)
        ::close(fd);
    if (!written)
        return {};
    made.source = std::make_shared<engine::DeviceByteSource>(
        name, [size = c.size](int fd, QString* error) -> std::optional<ByteNumber> {
            struct stat st {};
            if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
                *error = engine::kNotBlockDevice;
                return std::nullopt;
            }
            return size;
        });
    made.shrink = {};
    return made;
}

// A read-only loop device over a file that holds the case's bytes, with
// zeros up to its last whole sector (a loop device counts whole sectors).
Made loopDevice(const Case& c, const QTemporaryDir& dir) {
    Made made;
    made.skip = whyNoDevice(c);
    if (!made.skip.isEmpty())
        return made;
    made = fileSource(c, dir);
    if (!made.source)
        return made;
    made.size = (c.size + 511) / 512 * 512;
    // losetup is given a plain name for the file: it takes names as text.
    const QByteArray plain = engine::encodeFileName(dir.filePath(QStringLiteral("loop-backing")));
    if (::truncate(fileName(made).constData(), made.size) != 0 ||
        ::link(fileName(made).constData(), plain.constData()) != 0)
        return {};
    const std::function<void()> removeFiles = [removeFile = made.cleanUp, plain] {
        removeFile();
        ::unlink(plain.constData());
    };
    made.loop = std::make_shared<LoopDevice>(engine::decodeFileName(plain));
    if (made.loop->device().isEmpty()) {
        made.skip = made.loop->reason();
        removeFiles();
        return made;
    }
    made.source = std::make_shared<engine::DeviceByteSource>(made.loop->device());
    made.shrink = {};
    made.cleanUp = [loop = made.loop, removeFiles]() mutable {
        loop.reset(); // detached before its file goes
        removeFiles();
    };
    return made;
}

// Where the data may lie, as a scan asks: each answer within its range, and
// only zeros where a source says there is no data.
void checkHoleAnswers(engine::ByteReader& reader, const std::vector<Piece>& pieces, ByteNumber base,
                      ByteNumber from, ByteNumber to) {
    const auto zeros = [&](ByteNumber a, ByteNumber b) {
        const QByteArray bytes = expected(pieces, a, b - a);
        return std::all_of(bytes.begin(), bytes.end(), [](char ch) { return ch == '\0'; });
    };
    const ByteNumber data = reader.nextData(base + from, base + to) - base;
    EXPECT_TRUE(from <= data && data <= to) << data;
    EXPECT_TRUE(zeros(from, data)) << "no data before " << data;
    const ByteNumber hole = reader.nextHole(base + from, base + to) - base;
    EXPECT_TRUE(from <= hole && hole <= to) << hole;
    const ByteNumber end = reader.dataEndBefore(base + from, base + to) - base;
    EXPECT_TRUE(from <= end && end <= to) << end;
    EXPECT_TRUE(zeros(end, to)) << "no data after " << end;
}

enum class Kind { File, Memory, Device, LoopDevice };

Made makeSource(Kind kind, const Case& c, const QTemporaryDir& dir) {
    switch (kind) {
    case Kind::File:
        return fileSource(c, dir);
    case Kind::Memory:
        return memorySource(c);
    case Kind::Device:
        return fakeDevice(c, dir);
    case Kind::LoopDevice:
        return loopDevice(c, dir);
    }
    return {};
}

class ByteSourceContract : public testing::TestWithParam<Kind> {};

TEST_P(ByteSourceContract, EveryCase) {
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/byte_source_test-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    QStringList skipped;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        Made made = makeSource(GetParam(), c, dir);
        if (!made.skip.isEmpty()) {
            skipped << QStringLiteral("%1: %2").arg(QLatin1String(c.what), made.skip);
            continue;
        }
        if (!made.source) {
            ADD_FAILURE() << "the bytes could not be made";
            continue;
        }
        QString error;
        // One reader for all the reads, as a scan's worker reads; and one
        // opening for each read, as a page is read.
        const std::unique_ptr<engine::ByteReader> reader = made.source->open(&error);
        ASSERT_TRUE(reader) << error.toStdString();
        ByteNumber size = made.size >= 0 ? made.size : c.size;
        for (const Step& step : c.reads) {
            SCOPED_TRACE(testing::Message() << "read of " << step.n << " at " << step.offset);
            if (step.shrinkTo >= 0) {
                made.shrink(step.shrinkTo);
                size = step.shrinkTo;
            }
            const ByteNumber there = std::clamp<ByteNumber>(size - step.offset, 0, step.n);
            const bool fails = c.failFrom >= 0 && there > 0 && step.offset + there > c.failFrom;
            const std::unique_ptr<engine::ByteReader> once = made.source->open(&error);
            ASSERT_TRUE(once) << error.toStdString();
            for (engine::ByteReader* r : {reader.get(), once.get()}) {
                QByteArray got(static_cast<qsizetype>(step.n), '\x55');
                error.clear();
                const ByteNumber n =
                    r->read(made.base + step.offset, reinterpret_cast<unsigned char*>(got.data()),
                            step.n, &error);
                if (fails) {
                    EXPECT_EQ(n, -1);
                    EXPECT_FALSE(error.isEmpty());
                    continue;
                }
                ASSERT_EQ(n, there) << error.toStdString();
                EXPECT_TRUE(got.left(there) == expected(c.pieces, step.offset, there));
            }
            if (!fails && there > 0)
                checkHoleAnswers(*reader, c.pieces, made.base, step.offset, step.offset + there);
        }
        made.cleanUp();
    }
    if (skipped.size() == static_cast<qsizetype>(cases().size()))
        GTEST_SKIP() << skipped.join(QStringLiteral("; ")).toStdString();
    for (const QString& why : skipped)
        std::cout << "[ skipped  ] " << why.toStdString() << '\n';
}

INSTANTIATE_TEST_SUITE_P(Sources, ByteSourceContract,
                         testing::Values(Kind::File, Kind::Memory, Kind::Device, Kind::LoopDevice),
                         [](const testing::TestParamInfo<Kind>& info) {
                             switch (info.param) {
                             case Kind::File:
                                 return "File";
                             case Kind::Memory:
                                 return "Memory";
                             case Kind::Device:
                                 return "Device";
                             case Kind::LoopDevice:
                                 return "LoopDevice";
                             }
                             return "";
                         });

// A source opens only a regular file. (A FIFO, which must not hold the open,
// is tried through the search, which bounds the wait: tests/search.)
TEST(FileByteSource, RefusesWhatIsNoRegularFile) {
    for (const QByteArray& name : {QByteArray("/dev/zero"), QByteArray("/")}) {
        QString error;
        EXPECT_EQ(engine::FileByteSource(name).open(&error), nullptr) << name.constData();
        EXPECT_EQ(error, engine::kNotRegularFile) << name.constData();
    }
}

// A device opens only as a block device, and says why not otherwise; its
// size is the device's answer, and a failed question is the reason.
TEST(DeviceByteSource, OpensOnlyABlockDeviceAndTakesItsSize) {
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/byte_source_test-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QByteArray file = engine::encodeFileName(dir.filePath(QStringLiteral("plain.bin")));
    {
        QFile f(engine::decodeFileName(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1536, 'a'));
    }
    const struct {
        QByteArray name;
        QString error;
    } refused[] = {
        {file, engine::kNotBlockDevice},
        {"/dev/zero", engine::kNotBlockDevice},
        {"/", engine::kNotBlockDevice},
        {file + ".missing", QStringLiteral("no such file or directory")},
    };
    for (const auto& [name, reason] : refused) {
        QString error;
        EXPECT_EQ(engine::DeviceByteSource(name).open(&error), nullptr) << name.constData();
        EXPECT_EQ(error, reason) << name.constData();
        error.clear();
        EXPECT_FALSE(engine::DeviceByteSource(name).size(&error)) << name.constData();
        EXPECT_EQ(error, reason) << name.constData();
    }

    // A device that answers with an error (a card reader without a card).
    const engine::DeviceByteSource noMedium(file, [](int, QString* error) {
        *error = engine::errnoText(ENOMEDIUM);
        return std::optional<ByteNumber>();
    });
    QString error;
    EXPECT_EQ(noMedium.open(&error), nullptr);
    EXPECT_EQ(error, QStringLiteral("no medium found"));

    // The answer is the size, whatever the bytes behind it hold.
    const engine::DeviceByteSource told(
        file, [](int, QString*) { return std::optional<ByteNumber>(1000); });
    EXPECT_EQ(told.size(&error), 1000);
    EXPECT_EQ(engine::readExactly(told, 990, 10, &error), QByteArray(10, 'a'));
    EXPECT_FALSE(engine::readExactly(told, 990, 11, &error));
    EXPECT_EQ(error, engine::kShorterThanExpected);

    // The kernel's answer, from a real device.
    const LoopDevice loop(engine::decodeFileName(file));
    if (loop.device().isEmpty())
        GTEST_SKIP() << loop.reason().toStdString();
    EXPECT_EQ(engine::DeviceByteSource(loop.device()).size(&error), 1536) << error.toStdString();
    EXPECT_EQ(engine::FileByteSource(loop.device()).open(&error), nullptr);
    EXPECT_EQ(error, engine::kNotRegularFile);
}

} // namespace
