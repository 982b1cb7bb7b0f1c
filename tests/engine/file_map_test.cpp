// The file map: the class of a band's bytes at each threshold, the bands of
// files made of known regions (holes among them), the map of the largest
// sparse file, and the workers' pause and the picture an earlier map leaves.
#include "engine/file_map.h"

#include <gtest/gtest.h>

#include <QFile>
#include <chrono>
#include <cstdint>
#include <thread>
#include <unistd.h>

namespace {

using engine::BandClass;
using engine::BandStage;
using engine::ByteNumber;
using namespace std::chrono_literals;

QByteArray randomBytes(int n, std::uint64_t seed = 0x9E3779B97F4A7C15ull) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        b[i] = static_cast<char>(seed >> 24);
    }
    return b;
}

QByteArray textBytes(int n) {
    const QByteArray line("the quick brown fox\tjumps over 42 lazy dogs.\r\n");
    return line.repeated(n / line.size() + 1).left(n);
}

// Each of `values` byte values (0, 1, 2, ...) `times` times over: log2(values) bits.
QByteArray uniformBytes(int values, int times) {
    QByteArray b;
    for (int t = 0; t < times; ++t)
        for (int v = 0; v < values; ++v)
            b += static_cast<char>(v);
    return b;
}

// printable bytes of text, then binary bytes (1) up to n.
QByteArray textShare(int printable, int n) {
    return textBytes(printable) + QByteArray(n - printable, '\x01');
}

BandClass classOf(const QByteArray& bytes) {
    engine::ByteTally tally;
    tally.add(reinterpret_cast<const unsigned char*>(bytes.constData()),
              static_cast<std::size_t>(bytes.size()));
    return tally.classify();
}

struct ClassCase {
    const char* what;
    QByteArray bytes;
    BandClass expected;
};

TEST(ByteTally, ClassesBytesByTheirThresholds) {
    const ClassCase cases[] = {
        {"nothing counted", {}, BandClass::Hole},
        {"zeros", QByteArray(4096, '\0'), BandClass::Zeros},
        {"one byte not zero", QByteArray(4095, '\0') + '\x80', BandClass::Other},
        {"text", textBytes(4096), BandClass::Text},
        {"random 4 KiB", randomBytes(4096), BandClass::Dense},
        {"random 1 KiB", randomBytes(1024), BandClass::Dense},
        {"90 in 100 printable", textShare(900, 1000), BandClass::Text},
        {"89.9 in 100 printable", textShare(899, 1000), BandClass::Other},
        {"181 values evenly: just under 7.5 bits", uniformBytes(181, 20), BandClass::Other},
        {"182 values evenly: just over 7.5 bits", uniformBytes(182, 20), BandClass::Dense},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classOf(c.bytes), c.expected) << c.what;
}

// Records of `length` bytes, the first `text` of them text and the rest binary (1).
QByteArray records(int text, int length, int n) {
    return (textBytes(text) + QByteArray(length - text, '\x01')).repeated(n / length);
}

TEST(ByteTally, ClassesLongRunsFromEveryByteAndSpreadPicks) {
    // Runs of more than 64 KiB are counted by value in words picked at
    // random; whether a byte is not zero is still seen in every byte.
    const ClassCase cases[] = {
        {"zeros", QByteArray(4 << 20, '\0'), BandClass::Zeros},
        {"zeros but the last byte", QByteArray((4 << 20) - 1, '\0') + '\x01', BandClass::Other},
        {"random", randomBytes(1 << 20), BandClass::Dense},
        {"text", textBytes(1 << 20), BandClass::Text},
        // The picks fall anywhere in a record, not always on the same words.
        {"records of 87.5% text", records(112, 128, 1 << 20), BandClass::Other},
        {"records of 93.75% text", records(120, 128, 1 << 20), BandClass::Text},
        {"records of 8 text bytes in 128", records(8, 128, 1 << 20), BandClass::Other},
        {"181 values evenly", uniformBytes(181, 20'000), BandClass::Other},
        {"182 values evenly", uniformBytes(182, 20'000), BandClass::Dense},
    };
    for (const auto& c : cases) {
        engine::ByteTally tally;
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.constData());
        // In reads of a MiB, as the workers read.
        for (qsizetype at = 0; at < c.bytes.size(); at += 1 << 20)
            tally.add(bytes + at,
                      static_cast<std::size_t>(std::min<qsizetype>(1 << 20, c.bytes.size() - at)));
        EXPECT_EQ(tally.total(), c.bytes.size()) << c.what;
        EXPECT_EQ(tally.classify(), c.expected) << c.what;
    }
}

TEST(FileMap, BandsCoverTheFileInEqualShares) {
    for (const ByteNumber size :
         {ByteNumber{1}, ByteNumber{7}, ByteNumber{1000}, engine::kMaxByteNumber}) {
        const engine::FileMap map(size, 240);
        ASSERT_EQ(map.bands(), std::min<ByteNumber>(size, 240)) << size;
        EXPECT_EQ(map.begin(0), 0);
        EXPECT_EQ(map.end(map.bands() - 1), size);
        for (int b = 0; b < map.bands(); ++b) {
            ASSERT_LT(map.begin(b), map.end(b)) << size << " band " << b;
            EXPECT_EQ(map.bandOf(map.begin(b)), b);
            EXPECT_EQ(map.bandOf(map.end(b) - 1), b);
        }
    }
    EXPECT_EQ(engine::FileMap(0, 240).bands(), 0);
}

std::vector<BandClass> classesOf(const engine::FileMap& map) {
    std::vector<BandClass> classes;
    for (int b = 0; b < map.bands(); ++b)
        classes.push_back(map.classOf(b));
    return classes;
}

// Runs the map to its end.
void mapWhole(engine::MapScan& scan) {
    scan.start();
    ASSERT_TRUE(scan.wait(30s));
    EXPECT_TRUE(scan.map().complete());
    EXPECT_TRUE(scan.error().isEmpty()) << scan.error().toStdString();
}

TEST(MapScan, ClassesBandsOfKnownRegions) {
    // Eight bands of 64 KiB: a hole, zeros, text, random bytes, a hole with
    // a line of text in it, text whose samples miss 8 KiB of control bytes in
    // its middle, zeros written over a hole's place, and bytes of 64 values.
    constexpr int kBand = 64 * 1024;
    QByteArray bytes = QByteArray(kBand, '\0') + QByteArray(kBand, '\0') + textBytes(kBand) +
                       randomBytes(kBand) + QByteArray(kBand, '\0') + textBytes(kBand) +
                       QByteArray(kBand, '\0') + uniformBytes(64, kBand / 64);
    bytes.replace(5 * kBand + 30'000, 8192, QByteArray(8192, '\x01'));
    bytes.replace(4 * kBand + 30'000, 20, textBytes(20));
    const engine::MemoryByteSource source(
        bytes, {{0, kBand}, {4 * kBand, 30'000}, {4 * kBand + 30'020, kBand - 30'020}});
    engine::MapScan scan(std::make_shared<engine::MemoryByteSource>(source), bytes.size(), 8,
                         {.workers = 3, .sample = 4096});
    mapWhole(scan);
    EXPECT_EQ(classesOf(scan.map()),
              (std::vector{BandClass::Hole, BandClass::Zeros, BandClass::Text, BandClass::Dense,
                           BandClass::Text, BandClass::Other, BandClass::Zeros, BandClass::Other}));
    // Holes are never read: each band of data is sampled, then read whole.
    EXPECT_EQ(scan.bytesRead(), 6 * (4096 + kBand) + 2 * 20);
}

TEST(MapScan, LargestSparseFileIsHolesButItsData) {
    const ByteNumber size = engine::kMaxByteNumber;
    const ByteNumber bands = 240;
    // Whole pages of data, as a file system allocates them, well inside their bands.
    const ByteNumber textAt = (size / 3 / 4096 + 16) * 4096, zerosAt = (size / 4096 - 2) * 4096;
    const auto check = [&](std::shared_ptr<const engine::ByteSource> source) {
        engine::MapScan scan(std::move(source), size, static_cast<int>(bands));
        const auto t0 = std::chrono::steady_clock::now();
        mapWhole(scan);
        EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
        for (int b = 0; b < scan.map().bands(); ++b) {
            const BandClass expected = b == scan.map().bandOf(textAt)    ? BandClass::Text
                                       : b == scan.map().bandOf(zerosAt) ? BandClass::Zeros
                                                                         : BandClass::Hole;
            EXPECT_EQ(scan.map().classOf(b), expected) << "band " << b;
        }
    };
    // In memory: exactly the data is read.
    {
        auto source = std::make_shared<engine::MemoryByteSource>(
            size, std::vector<engine::MemoryByteSource::Piece>{{textAt, textBytes(4096)},
                                                               {zerosAt, QByteArray(4096, '\0')}});
        check(source);
    }
    // A file of that size, where a file system holds one (tmpfs does).
    const QString path = QStringLiteral("/dev/shm/tarvo-map-test-%1.bin").arg(getpid());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !f.resize(size))
        GTEST_SKIP() << "no file system here holds a file of 2^63 - 1 bytes";
    f.seek(textAt);
    f.write(textBytes(4096));
    f.seek(zerosAt);
    f.write(QByteArray(4096, '\0'));
    f.close();
    check(std::make_shared<engine::FileByteSource>(QFile::encodeName(path)));
    QFile::remove(path);
}

TEST(MapScan, WaitsWhilePausedAndShowsHolesMeanwhile) {
    const QByteArray bytes = QByteArray(1 << 20, '\0') + textBytes(1 << 20);
    auto source = std::make_shared<engine::MemoryByteSource>(
        bytes, std::vector<std::pair<ByteNumber, ByteNumber>>{{0, 1 << 20}});
    engine::MapScan scan(source, bytes.size(), 16, {.workers = 2, .sample = 4096});
    scan.pause(true);
    scan.start();
    EXPECT_FALSE(scan.wait(150ms));
    EXPECT_EQ(scan.bytesRead(), 0);
    for (int b = 0; b < 16; ++b)
        EXPECT_EQ(scan.map().classOf(b), b < 8 ? BandClass::Hole : BandClass::Unknown) << b;
    scan.pause(false);
    ASSERT_TRUE(scan.wait(30s));
    EXPECT_EQ(scan.map().classOf(15), BandClass::Text);
}

TEST(MapScan, CancelEndsTheWorkersWithinAChunk) {
    // 16 MiB a band: a worker stops between two reads of a MiB.
    auto source = std::make_shared<engine::MemoryByteSource>(textBytes(32 << 20));
    auto scan = std::make_unique<engine::MapScan>(source, 32 << 20, 2,
                                                  engine::MapScan::Options{.workers = 2});
    scan->start();
    while (scan->bytesRead() < (4 << 20))
        std::this_thread::yield();
    const auto t0 = std::chrono::steady_clock::now();
    scan.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 200ms);
}

TEST(MapScan, ShowsTheEarlierMapUntilBandsAreLookedAtAgain) {
    const QByteArray before = textBytes(4096) + QByteArray(4096, '\0');
    engine::MapScan first(std::make_shared<engine::MemoryByteSource>(before), before.size(), 2);
    mapWhole(first);
    // The file grew by half: the new bands start out as what lay at their middles.
    const QByteArray after = before + randomBytes(4096);
    engine::MapScan second(std::make_shared<engine::MemoryByteSource>(after), after.size(), 3, {},
                           &first.map());
    EXPECT_EQ(classesOf(second.map()),
              (std::vector{BandClass::Text, BandClass::Zeros, BandClass::Unknown}));
    EXPECT_EQ(second.map().stageOf(0), BandStage::None);
    mapWhole(second);
    EXPECT_EQ(classesOf(second.map()),
              (std::vector{BandClass::Text, BandClass::Zeros, BandClass::Dense}));
}

} // namespace
