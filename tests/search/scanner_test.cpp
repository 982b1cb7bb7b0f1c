// The block scanner against the plain reference run, on every vector path.
#include "search/criteria.h"
#include "search/scanner.h"
#include "search/scannerjob.h"

#include "engine/filenames.h"
#include "tests/fixtures.h"
#include "tests/hooked_source.h"
#include "tests/search/reference_run.h"
#include "tests/search/scanner_steps.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <limits>
#include <mutex>
#include <random>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
using engine::ByteNumber;

// A fresh run as the search run starts one.
core::SearchState runState(core::SearchState s) {
    s.MatchFound = false;
    s.CancelRequested = false;
    s.OccurrenceCount = 0;
    s.LastPercent = 0;
    return s;
}

// How a run is scanned: on how many workers, in stripes of how many blocks,
// from the file or from memory (with some of its zeros as holes).
struct ScanSetup {
    const char* name;
    int workers;
    engine::ByteNumber stripeBlocks; // 0: the default
    enum Source { File, Memory, MemoryHoles } source;
};
const ScanSetup kOneWorker{"OneWorker", 1, 0, ScanSetup::File};

struct Recorded {
    search::ScanResult result;
    std::vector<int> shown;
    std::vector<std::int64_t> listed; // a listing run's occurrences
};

// The ranges of zeros of at least 3 bytes, as holes of an in-memory source.
std::vector<std::pair<engine::ByteNumber, engine::ByteNumber>> zeroRuns(const QByteArray& file) {
    std::vector<std::pair<engine::ByteNumber, engine::ByteNumber>> runs;
    for (engine::ByteNumber i = 0; i < file.size();) {
        engine::ByteNumber j = i;
        while (j < file.size() && file.at(j) == '\0')
            ++j;
        if (j - i >= 3)
            runs.emplace_back(i, j - i);
        i = std::max(j, i + 1);
    }
    return runs;
}

std::shared_ptr<const engine::ByteSource> sourceOf(const ScanSetup& setup, const QByteArray& file) {
    switch (setup.source) {
    case ScanSetup::Memory:
        return std::make_shared<engine::MemoryByteSource>(file);
    case ScanSetup::MemoryHoles:
        return std::make_shared<engine::MemoryByteSource>(file, zeroRuns(file));
    default:
        return nullptr;
    }
}

// The file at path, as the window hands it to a search.
std::shared_ptr<const engine::ByteSource> fileSource(const QString& path) {
    return std::make_shared<engine::FileByteSource>(engine::encodeFileName(path));
}

Recorded scan(core::SearchState& s, const QString& path, engine::ByteNumber size,
              const ScanSetup& setup = kOneWorker,
              std::shared_ptr<const engine::ByteSource> source = nullptr,
              const std::function<void(int)>& onShow = {},
              const std::atomic<bool>* cancel = nullptr) {
    Recorded r;
    search::ScanHooks hooks;
    hooks.showPercent = [&](int p) {
        r.shown.push_back(p);
        if (onShow)
            onShow(p);
    };
    hooks.hits = [&](std::vector<engine::ByteNumber>&& hits) {
        r.listed.insert(r.listed.end(), hits.begin(), hits.end());
    };
    hooks.workers = setup.workers;
    hooks.stripeBlocks = setup.stripeBlocks;
    hooks.cancel = cancel;
    r.result = search::ScanFile(s, s, source ? std::move(source) : fileSource(path), size, hooks);
    return r;
}

core::SearchState criteria(char direction, const QByteArray& pattern, bool matchCase, bool count,
                           engine::ByteNumber blockStart) {
    core::SearchState s;
    s.SearchMode = core::Mode::Text;
    s.SearchDirection = direction == 'U' ? core::Direction::Up : core::Direction::Down;
    s.SearchPattern = pattern;
    s.MatchCase = matchCase;
    s.CountMode = count;
    s.BlockStart = blockStart;
    s.HitPosition = 0;
    return s;
}

using Outcome = reference::RunOutcome;

search::ScanEnd endOf(const Outcome& o) {
    switch (o.end) {
    case Outcome::Found:
        return search::ScanEnd::Found;
    case Outcome::Cancelled:
        return search::ScanEnd::Cancelled;
    default:
        return search::ScanEnd::EndOfData;
    }
}

void expectSame(const Outcome& want, const Recorded& got, const core::SearchState& s) {
    EXPECT_EQ(got.result.end, endOf(want));
    EXPECT_EQ(s.BlockStart, want.state.BlockStart);
    EXPECT_EQ(s.HitPosition, want.state.HitPosition);
    EXPECT_EQ(s.MatchFound, want.state.MatchFound);
    EXPECT_EQ(s.OccurrenceCount, want.state.OccurrenceCount);
    EXPECT_EQ(s.LastPercent, want.state.LastPercent);
    EXPECT_EQ(got.shown, want.shown);
    if (s.listMode)
        EXPECT_EQ(got.listed, want.listed);
    else
        EXPECT_TRUE(got.listed.empty());
}

// Every origin, both directions, with and without case and counting, as a
// text in each of the encodings given (UTF-16 takes only starts at odd byte
// numbers); after a match, FIND NEXT runs on from the state the run left, up
// to the end.
void compareWithReference(
    const QByteArray& file, const QList<QByteArray>& patterns,
    const std::vector<engine::ByteNumber>& origins, const ScanSetup& setup, int maxRuns = 1000,
    std::initializer_list<engine::TextEncoding> encodings = {engine::TextEncoding::Windows1252},
    const QList<QByteArray>& masks = {}) {
    FixtureDir dir;
    const QString path = dir.file("f.bin", file);
    const auto source = sourceOf(setup, file);
    const engine::ByteNumber size = file.size();
    for (const engine::TextEncoding encoding : encodings)
        for (qsizetype i = 0; i < patterns.size(); ++i)
            for (char direction : {'D', 'U'})
                for (bool matchCase : {true, false})
                    for (bool count : {false, true})
                        for (engine::ByteNumber origin : origins) {
                            const QByteArray& pattern = patterns[i];
                            core::SearchState s =
                                criteria(direction, pattern, matchCase, count, origin);
                            s.searchEncoding = encoding;
                            // A count from the first origin lists its occurrences too.
                            s.listMode = count && origin == origins.front();
                            // A pattern with a mask is a hex search with wildcards.
                            if (i < masks.size() && !masks[i].isEmpty()) {
                                s.SearchMode = core::Mode::Hex;
                                s.MatchCase = true;
                                s.searchMask = masks[i];
                            }
                            for (int run = 0; run < maxRuns; ++run) {
                                SCOPED_TRACE(
                                    testing::Message()
                                    << "size " << size << " pattern " << pattern.toHex().data()
                                    << " mask " << s.searchMask.toHex().data() << " " << direction
                                    << " case " << matchCase << " count " << count << " list "
                                    << s.listMode << " origin " << origin << " run " << run
                                    << " encoding " << static_cast<int>(encoding));
                                s = runState(s);
                                const Outcome want = reference::run(s, file);
                                const Recorded got = scan(s, path, size, setup, source);
                                expectSame(want, got, s);
                                if (testing::Test::HasFailure() ||
                                    got.result.end != search::ScanEnd::Found)
                                    break;
                            }
                            if (testing::Test::HasFailure())
                                return;
                        }
}

std::vector<engine::ByteNumber> everyBlock(engine::ByteNumber size) {
    std::vector<engine::ByteNumber> starts;
    for (engine::ByteNumber b = 1; b <= std::max<engine::ByteNumber>(size, 1); b += 160)
        starts.push_back(b);
    return starts;
}

// The comparisons with the reference run once for each vector path and each
// way of scanning: one worker; several workers in stripes of a few blocks,
// from the file, from memory, and from memory with its runs of zeros as holes.
const ScanSetup kSetups[] = {kOneWorker,
                             {"FileStripes", 4, 2, ScanSetup::File},
                             {"Memory", 3, 1, ScanSetup::Memory},
                             {"MemoryHoles", 2, 3, ScanSetup::MemoryHoles}};

class ScannerPath : public testing::TestWithParam<std::tuple<engine::SimdPath, ScanSetup>> {
  protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        // Byte-by-byte reference runs over MiBs on every path and setup take
        // minutes each under a sanitizer; there the scanner fuzz target checks
        // the same agreement on every path, and the Scanner tests the threads.
        GTEST_SKIP() << "the per-path comparisons run in the ordinary build";
#endif
    }
    const ScanSetup& setup() const {
        return std::get<1>(GetParam());
    }
    // The stripes scaled for a file of MiBs.
    ScanSetup large() const {
        ScanSetup s = setup();
        s.stripeBlocks *= 37;
        return s;
    }
};

TEST_P(ScannerPath, SmallFilesAgreeWithReference) {
    FORCE_PATH_OR_SKIP(std::get<0>(GetParam()));
    std::mt19937 rng(160260);
    const QByteArray alphabet("aAbB\0\xC0\xE0", 7);
    QByteArray hundred(100, 'b');
    hundred[0] = 'a';
    const QList<QByteArray> patterns = {"a",
                                        "ab",
                                        "aB",
                                        "aaa",
                                        QByteArray("\0", 1),
                                        QByteArray("\xC0\xE0", 2),
                                        "bbbbbbb",
                                        QByteArray(3, '\0'),
                                        QByteArray(120, '\0'),
                                        hundred};
    for (int size : {0, 1, 2, 159, 160, 161, 259, 260, 261, 319, 320, 321, 999}) {
        QByteArray file(size, '\0');
        for (auto& c : file)
            c = alphabet[static_cast<int>(rng() % alphabet.size())];
        // A run of zeros (a hole, read from memory) and a run of the long pattern.
        if (size >= 300) {
            file.replace(size / 3, 150, QByteArray(150, '\0'));
            file.replace(size - 130, 100, hundred);
        }
        compareWithReference(file, patterns, everyBlock(size), setup(), 1000,
                             {engine::TextEncoding::Windows1252, engine::TextEncoding::Utf16LE});
        if (HasFailure())
            return;
    }
}

// Occurrences placed at the edges of the scanner's reads and of its stripes,
// with random bytes between them and runs of zeros here and there.
TEST_P(ScannerPath, LargeFileAgreesWithReference) {
    FORCE_PATH_OR_SKIP(std::get<0>(GetParam()));
    std::mt19937 rng(42);
    QByteArray file(2'100'000, '\0');
    for (auto& c : file)
        c = static_cast<char>(rng() & 0xFF);
    for (int at : {0, 11'840 * 3 - 2, 700'000, 1'024'000})
        file.replace(at, 40'000, QByteArray(40'000, '\0'));
    const QByteArray mark("Qz\x9A");
    for (int at : {158, 159, 31'999, 32'000, 32'001, 1'023'990, 1'024'000, 1'024'001, 1'024'099,
                   1'024'100, 2'047'990, 2'099'998, 5'920, 11'840, 11'841})
        file.replace(at - 1, mark.size(), at % 2 ? mark : QByteArray("qZ\x8A"));
    compareWithReference(file, {mark, "\x9A", QByteArray(2, '\0')},
                         {1, 31'841, 32'001, 1'024'001, 2'099'841, 1'100'001}, large(), 20);
}

// Hex patterns with wildcard bytes and nibbles: leading, trailing and inner
// wildcards, one with zeros fixed (found in holes too), one of nibbles only,
// and one whose fixed run "aa" occurs nearly everywhere; across blocks,
// stripes and runs of zeros read as holes.
TEST_P(ScannerPath, WildcardsAgreeWithReference) {
    FORCE_PATH_OR_SKIP(std::get<0>(GetParam()));
    std::mt19937 rng(4545);
    const QByteArray alphabet("aabMZ\0\x4f", 7);
    const QList<QByteArray> patterns = {QByteArray::fromHex("4d5a000000005045"),
                                        QByteArray::fromHex("00615a"),
                                        QByteArray::fromHex("6100"),
                                        QByteArray::fromHex("000000"),
                                        QByteArray::fromHex("40000a"),
                                        QByteArray::fromHex("616100006061")};
    const QList<QByteArray> masks = {QByteArray::fromHex("ffff00000000ffff"),
                                     QByteArray::fromHex("00ffff"),
                                     QByteArray::fromHex("ff00"),
                                     QByteArray::fromHex("ff00ff"),
                                     QByteArray::fromHex("f0000f"),
                                     QByteArray::fromHex("ffff0000f0ff")};
    for (int size : {0, 261, 999}) {
        QByteArray file(size, '\0');
        for (auto& c : file)
            c = alphabet[static_cast<int>(rng() % alphabet.size())];
        if (size >= 300) {
            file.replace(size / 3, 150, QByteArray(150, '\0'));
            file.replace(size - 40, 8, QByteArray::fromHex("4d5a01020304504f"));
            file.replace(size - 20, 8,
                         QByteArray::fromHex("4d5a0102030450"
                                             "45"));
        }
        compareWithReference(file, patterns, everyBlock(size), setup(), 1000,
                             {engine::TextEncoding::Windows1252}, masks);
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ScannerPath,
                         testing::Combine(reference::kAllPaths, testing::ValuesIn(kSetups)),
                         [](const auto& info) {
                             return std::string(reference::pathName(std::get<0>(info.param))) +
                                    std::get<1>(info.param).name;
                         });

// Stripes of a few blocks on files that end inside a block and inside a
// stripe: occurrences on a stripe's last byte, overlapping a stripe's edge,
// in two stripes, at byte 1 and at the last byte, of 1 and 100 bytes; each
// worker count gives the reference's results in every direction and mode.
TEST(Scanner, StripeEdgesAgreeWithReference) {
    QByteArray hundred(100, 'x');
    hundred[99] = 'y';
    for (int size : {3 * 480 + 77, 5 * 160 + 1}) {
        QByteArray file(size, '.');
        // Only the places the file has: the smaller file ends before 959.
        for (int at : {1, 480, 960 - 1, 481 + 160, size})
            if (at <= size)
                file[at - 1] = 'A';
        file.replace(478, 4, "AAAA"); // 479..482 across the edge at 480/481
        if (960 - 50 + 100 <= size)
            file.replace(960 - 50, 100, hundred);
        for (engine::ByteNumber stripe : {1, 3})
            for (int workers : {1, 2, 4}) {
                SCOPED_TRACE(testing::Message()
                             << size << " stripe " << stripe << " workers " << workers);
                compareWithReference(
                    file, {"A", "AA", hundred}, {1, 321, 481, 961},
                    {"", workers, stripe, ScanSetup::Memory}, 1000,
                    {engine::TextEncoding::Windows1252, engine::TextEncoding::Utf16BE});
                compareWithReference(file, {"A", "AA"}, {1, 481},
                                     {"", workers, stripe, ScanSetup::File});
                if (testing::Test::HasFailure())
                    return;
            }
    }
}

TEST(Scanner, EdgeCasesOfBlocks) {
    FixtureDir dir;
    QByteArray acrossBoundary(320, '.');
    acrossBoundary.replace(159, 3, "XYZ");
    QByteArray inOverlap(320, '.');
    inOverlap.replace(199, 2, "QQ");
    QByteArray lastByte(1000, '.');
    lastByte[999] = '!';
    QByteArray crlf("a\r\nb\r\n\r\nc");
    struct Case {
        const char* name;
        QByteArray file;
        char direction;
        QByteArray pattern;
        bool matchCase, count;
        search::ScanEnd end;
        std::int32_t hit, blockStart, occurrences;
    };
    const Case cases[] = {
        {"pattern across byte 160", acrossBoundary, 'D', "XYZ", true, false, search::ScanEnd::Found,
         160, 1, 0},
        {"overlapping matches count", "AAAA", 'D', "AAA", true, true, search::ScanEnd::EndOfData,
         160, 161, 2},
        {"a match in bytes 161..260 counts once", inOverlap, 'D', "QQ", true, true,
         search::ScanEnd::EndOfData, 160, 321, 1},
        {"one byte only in the last byte", lastByte, 'D', "!", true, false, search::ScanEnd::Found,
         1000, 961, 0},
        {"CR LF by its hex bytes", crlf, 'D', "\r\n", true, true, search::ScanEnd::EndOfData, 160,
         161, 3},
        {"abc without Match Case finds ABC", "xxABC", 'D', "abc", false, false,
         search::ScanEnd::Found, 3, 1, 0},
        {"abc with Match Case does not", "xxABC", 'D', "abc", true, false,
         search::ScanEnd::EndOfData, 160, 161, 0},
        {"count upward counts all before the start", "AAAA", 'U', "AA", true, true,
         search::ScanEnd::EndOfData, 1, -159, 3},
        {"empty file", "", 'D', "a", true, false, search::ScanEnd::EndOfData, 0, 1, 0},
        {"empty file upward", "", 'U', "a", true, false, search::ScanEnd::EndOfData, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file("f.bin", c.file);
        core::SearchState s = runState(criteria(c.direction, c.pattern, c.matchCase, c.count, 1));
        if (c.direction == 'U')
            s.BlockStart = c.file.isEmpty()
                               ? 1
                               : static_cast<std::int32_t>((c.file.size() - 1) / 160 * 160 + 1);
        const Recorded got = scan(s, path, static_cast<std::int32_t>(c.file.size()));
        EXPECT_EQ(got.result.end, c.end);
        EXPECT_EQ(s.HitPosition, c.hit);
        EXPECT_EQ(s.BlockStart, c.blockStart);
        EXPECT_EQ(s.OccurrenceCount, c.occurrences);
        EXPECT_EQ(s.MatchFound, c.end == search::ScanEnd::Found);
        if (c.end == search::ScanEnd::EndOfData) {
            ASSERT_FALSE(got.shown.empty());
            EXPECT_EQ(got.shown.back(), 100);
        }
    }
}

// A text searched in UTF-16 is found only where a character of the file may
// begin, at an odd byte number: the bytes 00 41 that end one "A" and begin the
// next in UTF-16LE are not U+4100, whichever way the run goes, counting or
// not, and FIND NEXT after a real one goes on to the end. Hex bytes are found
// at any byte.
TEST(Scanner, Utf16IsFoundOnlyWhereACharacterBegins) {
    const auto utf16 = [](const QString& text, bool littleEndian) {
        QByteArray bytes;
        for (const QChar c : text) {
            const char high = static_cast<char>(c.unicode() >> 8),
                       low = static_cast<char>(c.unicode() & 0xFF);
            bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
        }
        return bytes;
    };
    QString withOne(2101, u'A');
    withOne[1000] = QChar(0x4100); // bytes 2001 and 2002
    struct Case {
        const char* name;
        QByteArray file;
        core::Mode mode;
        QString text;
        engine::TextEncoding encoding;
        engine::ByteNumber down, up; // the match from the top and from the bottom; 0: none
        engine::ByteNumber count;    // the count of the whole file
    };
    using engine::TextEncoding;
    const QString u4100(QChar(0x4100));
    const Case cases[] = {
        {"none in UTF-16LE A's", utf16(QString(2101, u'A'), true), core::Mode::Text, u4100,
         TextEncoding::Utf16LE, 0, 0, 0},
        {"none in UTF-16BE A's", utf16(QString(2101, u'A'), false), core::Mode::Text, u4100,
         TextEncoding::Utf16BE, 0, 0, 0},
        {"a real one", utf16(withOne, true), core::Mode::Text, u4100, TextEncoding::Utf16LE, 2001,
         2001, 1},
        {"its bytes at byte 2", QByteArray("x\0Ay", 4), core::Mode::Text, u4100,
         TextEncoding::Utf16LE, 0, 0, 0},
        {"A in UTF-16LE", utf16(withOne, true), core::Mode::Text, "A", TextEncoding::Utf16LE, 1,
         4201, 2100},
        {"hex 00 41 anywhere", utf16(QString(2101, u'A'), true), core::Mode::Hex, "00 41",
         TextEncoding::Windows1252, 2, 4200, 2100},
        {"UTF-8 anywhere", QByteArray("xAAA"), core::Mode::Text, "AA", TextEncoding::Utf8, 2, 3, 2},
    };
    FixtureDir dir;
    for (const Case& c : cases)
        for (char direction : {'D', 'U'})
            for (bool count : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << " " << direction << " " << count);
                search::CriteriaInput input{c.text, c.mode,
                                            direction == 'D' ? search::DirectionChoice::TopDown
                                                             : search::DirectionChoice::BottomUp,
                                            true, count};
                input.encoding = c.encoding;
                const auto checked = search::checkCriteria(input);
                ASSERT_TRUE(std::holds_alternative<core::SearchCriteria>(checked));
                core::SearchState s;
                static_cast<core::SearchCriteria&>(s) = std::get<core::SearchCriteria>(checked);
                s.BlockStart = direction == 'D' ? 1 : (c.file.size() - 1) / 160 * 160 + 1;
                s = runState(s);
                const QString path = dir.file("utf16.bin", c.file);
                Recorded got = scan(s, path, c.file.size());
                if (count) {
                    EXPECT_EQ(got.result.end, search::ScanEnd::EndOfData);
                    EXPECT_EQ(s.OccurrenceCount, c.count);
                    continue;
                }
                const engine::ByteNumber hit = direction == 'D' ? c.down : c.up;
                if (hit == 0) {
                    EXPECT_EQ(got.result.end, search::ScanEnd::EndOfData);
                    continue;
                }
                EXPECT_EQ(got.result.end, search::ScanEnd::Found);
                EXPECT_EQ(s.HitPosition, hit);
                if (c.count != 1)
                    continue;
                s = runState(s); // FIND NEXT
                got = scan(s, path, c.file.size());
                EXPECT_EQ(got.result.end, search::ScanEnd::EndOfData);
            }
}

TEST(Scanner, FindNextGoesOnFromTheMatch) {
    // Where FIND NEXT begins after a match: the window start and the block.
    struct Case {
        char direction;
        engine::ByteNumber hit, blockStart, size;
        int windowStart;
        engine::ByteNumber nextBlock;
    };
    constexpr engine::ByteNumber kLargest = engine::kMaxByteNumber;
    const Case cases[] = {
        {'D', 160, 1, 1000, 1, 161},   // last byte of a block: next block
        {'D', 161, 161, 1000, 2, 161}, // first byte of a block: same block
        {'D', 170, 161, 1000, 11, 161},
        {'D', 1000, 961, 1000, 1, 1121}, // the file's last byte: past the end
        {'U', 161, 161, 1000, 160, 1},   // first byte of a block: previous block
        {'U', 170, 161, 1000, 9, 161},
        {'U', 160, 1, 1000, 159, 1},
        {'U', 1, 1, 1000, 160, -159},
        {'D', kMax, 2'147'483'521, kMax, 1, 2'147'483'681},
        // past 2^63-1 the block stays at the largest byte number
        {'D', kLargest, kLargest - 126, kLargest, 1, kLargest},
        {'U', kLargest - 126, kLargest - 126, kLargest, 160, kLargest - 286},
    };
    for (const Case& c : cases) {
        core::SearchState s = criteria(c.direction, "x", true, false, c.blockStart);
        s.HitPosition = c.hit;
        core::SearchState first = s;
        EXPECT_EQ(AdvancePosition(s.SearchDirection, s, c.size), c.windowStart)
            << c.direction << c.hit;
        EXPECT_EQ(s.BlockStart, c.nextBlock) << c.direction << c.hit;
        EXPECT_EQ(FirstWindowStart(first.SearchDirection, first, c.size), c.windowStart)
            << c.direction << c.hit;
        EXPECT_EQ(first.BlockStart, c.nextBlock);
    }
}

TEST(Scanner, FirstWindowOfANewSearch) {
    struct Case {
        char direction;
        std::int32_t blockStart, size;
        int windowStart;
    };
    const Case cases[] = {
        {'D', 1, 320, 1}, {'U', 161, 320, 160}, {'U', 321, 321, 1},   {'U', 1, 1, 1},
        {'U', 1, 0, 160}, {'U', 1, 1000, 160},  {'U', 961, 1000, 40},
    };
    for (const Case& c : cases) {
        core::SearchState s = criteria(c.direction, "x", true, false, c.blockStart);
        EXPECT_EQ(FirstWindowStart(s.SearchDirection, s, c.size), c.windowStart)
            << c.direction << c.blockStart;
        EXPECT_EQ(s.BlockStart, c.blockStart);
    }
}

TEST(Scanner, ProgressAndMessages) {
    struct Case {
        char direction;
        engine::ByteNumber blockStart, size;
        int percent;
    };
    constexpr engine::ByteNumber kLargest = engine::kMaxByteNumber;
    const Case cases[] = {
        {'D', kLargest - 126, kLargest, 99},
        {'U', kLargest - 126, kLargest, 1},
        {'D', kLargest / 2, kLargest, 49},
        {'D', 1, 320, 0},
        {'D', 161, 320, 50},
        {'U', 161, 320, 50},
        {'U', 1, 320, 100},
        {'D', 2'147'483'521, kMax, 99},
        {'U', 2'147'483'521, kMax, 1},
        {'D', 1'073'741'921, kMax, 50},
    };
    for (const Case& c : cases) {
        core::SearchState s = criteria(c.direction, "x", true, false, c.blockStart);
        s.LastPercent = -1;
        int shown = -1;
        UpdateProgress(s.SearchDirection, s, c.size, [&](int p) { shown = p; });
        EXPECT_EQ(shown, c.percent) << c.direction << c.blockStart;
        EXPECT_EQ(s.LastPercent, c.percent);
        shown = -1;
        UpdateProgress(s.SearchDirection, s, c.size, [&](int p) { shown = p; });
        EXPECT_EQ(shown, -1) << "shown again without a change";
    }

    core::SearchState s = criteria('D', "x", true, false, 1);
    EXPECT_EQ(search::endOfDataMessage(s, s), "Bottom of data reached.");
    s.SearchDirection = core::Direction::Up;
    EXPECT_EQ(search::endOfDataMessage(s, s), "Top of data reached.");
    s.CountMode = true;
    s.OccurrenceCount = 3;
    EXPECT_EQ(search::endOfDataMessage(s, s), "Top of data reached. Count = 3");
    s.SearchDirection = core::Direction::Down;
    s.OccurrenceCount = 0;
    EXPECT_EQ(search::endOfDataMessage(s, s), "Bottom of data reached. Count = 0");
}

// The largest file: sums of byte numbers pass 2^31-1 on its last page.
TEST(Scanner, LargestFileLastPage) {
    FixtureDir dir;
    const QString path = dir.sparseFile("max.bin", kMax, kMax - 1, "Z");
    const std::int32_t lastPage = 2'147'483'521;
    core::SearchState s = runState(criteria('U', "Z", true, false, lastPage));
    Recorded got = scan(s, path, kMax);
    EXPECT_EQ(got.result.end, search::ScanEnd::Found);
    EXPECT_EQ(s.HitPosition, kMax);
    EXPECT_EQ(s.BlockStart, lastPage);
    EXPECT_EQ(s.LastPercent, 1);

    s.SearchDirection = core::Direction::Down; // FIND NEXT downward from the last byte
    s = runState(s);
    got = scan(s, path, kMax);
    EXPECT_EQ(got.result.end, search::ScanEnd::EndOfData);
    EXPECT_EQ(s.HitPosition, kMax); // no block was scanned
    EXPECT_EQ(s.BlockStart, 2'147'483'681);
    EXPECT_EQ(search::endOfDataMessage(s, s), "Bottom of data reached.");
}

// A cancel part-way leaves the state a scan of one block after another
// leaves when cancelled before a block: the occurrences of every block before
// it, and the percentage shown last. The cancel comes from the bar's update,
// on a worker's thread, while the other workers are in their stripes. Reads
// of the far half of the file wait for the cancel, so that however the
// threads are scheduled, no worker gets through the file before it.
TEST(Scanner, CancelPartWayLeavesASequentialState) {
    FixtureDir dir;
    constexpr engine::ByteNumber kSize = 8'000'000;
    const QByteArray file(kSize, 'A');
    const QString path = dir.file("a.bin", file);
    for (int workers : {1, 2, 4})
        for (char direction : {'D', 'U'}) {
            SCOPED_TRACE(testing::Message() << workers << direction);
            core::SearchState s = runState(criteria(direction, "AAA", true, true, 1));
            if (direction == 'U')
                s.BlockStart = kSize - 160 + 1;
            const core::SearchState before = s;
            std::atomic<bool> cancel{false};
            const auto gated =
                std::make_shared<HookedSource>(fileSource(path), [&](ByteNumber offset) {
                    const bool farHalf =
                        direction == 'D' ? offset >= kSize / 2 : offset < kSize / 2;
                    // Bounded, so that a cancel that never comes fails the test below.
                    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                    while (farHalf && !cancel.load() && std::chrono::steady_clock::now() < giveUp)
                        std::this_thread::sleep_for(std::chrono::microseconds(100));
                });
            const Recorded got = scan(
                s, path, kSize, {"", workers, 100, ScanSetup::File}, gated,
                [&](int) { cancel = true; }, &cancel);
            ASSERT_EQ(got.result.end, search::ScanEnd::Cancelled);
            EXPECT_EQ((s.BlockStart - 1) % 160, 0);
            EXPECT_GT(s.BlockStart, 1);
            EXPECT_LT(s.BlockStart, kSize - 160 + 1);
            const Outcome want = reference::run(before, file, s.BlockStart);
            EXPECT_EQ(want.state.OccurrenceCount, s.OccurrenceCount);
            EXPECT_GT(s.OccurrenceCount, 0);
            EXPECT_EQ(want.state.HitPosition, s.HitPosition);
            EXPECT_EQ(want.state.LastPercent, s.LastPercent);
            EXPECT_EQ(want.shown, got.shown);
            EXPECT_FALSE(s.MatchFound);
        }
}

// A cancel requested before the run ends it before the first block; a
// cancel that comes after the last block still ends it as cancelled, past
// the end of the data, with no message's 100 on the bar.
TEST(Scanner, CancelBeforeTheFirstBlockAndAfterTheLast) {
    FixtureDir dir;
    const QByteArray file(1000, 'a');
    const QString path = dir.file("short.bin", file);
    for (char direction : {'D', 'U'})
        for (bool count : {false, true}) {
            SCOPED_TRACE(testing::Message() << direction << count);
            core::SearchState s =
                runState(criteria(direction, "b", true, count, direction == 'D' ? 1 : 961));
            const core::SearchState before = s;
            std::atomic<bool> cancel{true};
            Recorded got = scan(s, path, 1000, kOneWorker, nullptr, {}, &cancel);
            EXPECT_EQ(got.result.end, search::ScanEnd::Cancelled);
            expectSame(reference::run(before, file, before.BlockStart), got, s);

            s = before;
            cancel = false;
            got = scan(
                s, path, 1000, kOneWorker, nullptr,
                [&](int p) { cancel = p == (direction == 'D' ? 96 : 100); }, &cancel);
            EXPECT_EQ(got.result.end, search::ScanEnd::Cancelled);
            expectSame(reference::run(before, file, direction == 'D' ? 1121 : -159), got, s);
        }
}

// The read buffer is reused: a whole run over 256 MiB leaves the process's
// peak memory where it was, give or take a few MiB.
TEST(Scanner, MemoryDoesNotGrowWithTheFile) {
    FixtureDir dir;
    constexpr std::int32_t size = 256 << 20;
    const QString path = dir.sparseFile("big.bin", size, size - 1, "Z");
    const auto peakKiB = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return u.ru_maxrss;
    };
    for (char direction : {'D', 'U'}) {
        const long before = peakKiB();
        core::SearchState s = runState(criteria(direction, "z", false, true, 1));
        if (direction == 'U')
            s.BlockStart = (size - 1) / 160 * 160 + 1;
        const Recorded got = scan(s, path, size);
        EXPECT_EQ(got.result.end, search::ScanEnd::EndOfData);
        EXPECT_EQ(s.OccurrenceCount, 1);
        EXPECT_LT(peakKiB() - before, 16 * 1024) << direction;
    }
}

// The bar shows each whole percentage as its first block comes up, also on
// files that the scanner reads and searches in one piece.
TEST(Scanner, BarFollowsEveryWholePercent) {
    FixtureDir dir;
    for (int size : {16'000, 31'999, 200'000})
        for (char direction : {'D', 'U'}) {
            SCOPED_TRACE(testing::Message() << size << direction);
            const QByteArray file(size, '.');
            const QString path = dir.file("dots.bin", file);
            core::SearchState s = runState(criteria(
                direction, "x", true, false, direction == 'D' ? 1 : (size - 1) / 160 * 160 + 1));
            const Outcome want = reference::run(s, file);
            const Recorded got = scan(s, path, size);
            EXPECT_EQ(got.shown, want.shown);
            EXPECT_GE(got.shown.size(), 100u);
        }
}

TEST(Scanner, FileThatCannotBeRead) {
    FixtureDir dir;
    const QString path = dir.file("gone.bin", "abc");
    ASSERT_TRUE(QFile::remove(path));
    core::SearchState s = runState(criteria('D', "a", true, false, 1));
    const Recorded got = scan(s, path, 3);
    EXPECT_EQ(got.result.end, search::ScanEnd::ReadFailed);
    EXPECT_FALSE(got.result.error.isEmpty());
    EXPECT_FALSE(s.MatchFound);
}

TEST(Scanner, FileShrinkingDuringTheRun) {
    FixtureDir dir;
    struct Case {
        std::int64_t needleAt, truncateTo;
        search::ScanEnd end;
    };
    // Truncated after the size was taken, before any byte was read.
    const Case cases[] = {
        {1'500'000, 700'000, search::ScanEnd::ReadFailed}, // the needle is gone
        {100'000, 700'000, search::ScanEnd::Found},        // read before the end was reached
        {1'500'000, 0, search::ScanEnd::ReadFailed},
    };
    for (const Case& c : cases) {
        QByteArray file(2'000'000, '\0');
        file.replace(static_cast<int>(c.needleAt - 1), 6, "NEEDLE");
        const QString path = dir.file("shrinks.bin", file);
        for (char direction : {'D', 'U'}) {
            dir.file("shrinks.bin", file);
            core::SearchState s = runState(
                criteria(direction, "NEEDLE", true, false, direction == 'D' ? 1 : 1'999'841));
            QFile::resize(path, c.truncateTo);
            const Recorded got = scan(s, path, 2'000'000);
            const search::ScanEnd end = direction == 'U' ? search::ScanEnd::ReadFailed : c.end;
            EXPECT_EQ(got.result.end, end) << direction << c.needleAt;
            if (end == search::ScanEnd::Found) {
                EXPECT_EQ(s.HitPosition, c.needleAt);
            } else {
                EXPECT_FALSE(s.MatchFound);
                EXPECT_EQ(got.result.error, engine::kShorterThanExpected);
                EXPECT_LE(s.BlockStart, direction == 'U' ? 1'999'841 : c.truncateTo + 1);
            }
        }
    }
}

// The shown file replaced after its selection by a FIFO or by a link to a
// device: the search refuses what the name now leads to as the view does,
// without waiting in the open for a writer, and reads nothing from it.
TEST(Scanner, ANameThatNoLongerLeadsToARegularFileIsRefused) {
    FixtureDir dir;
    const QString path = dir.file("shown.bin", QByteArray(5000, '\0'));
    const QByteArray name = engine::encodeFileName(path);
    const auto source = fileSource(path); // as the selection made it
    const struct {
        const char* what;
        std::function<int()> replace;
    } cases[] = {
        {"FIFO", [&] { return ::mkfifo(name.constData(), 0600); }},
        {"link to /dev/zero", [&] { return ::symlink("/dev/zero", name.constData()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::unlink(name.constData()), 0);
        ASSERT_EQ(c.replace(), 0);
        // Count of hex 00.
        core::SearchState s = runState(criteria('D', QByteArray(1, '\0'), true, true, 1));
        auto run =
            std::async(std::launch::async, [&] { return scan(s, path, 5000, kOneWorker, source); });
        bool waited = false;
        while (run.wait_for(std::chrono::seconds(waited ? 0 : 10)) != std::future_status::ready) {
            // An open that waits for a writer: give it one, so that the run ends.
            waited = true;
            const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_FALSE(waited) << "the search's open waited for a writer";
        const Recorded got = run.get();
        EXPECT_EQ(got.result.end, search::ScanEnd::ReadFailed);
        EXPECT_EQ(got.result.error, engine::kNotRegularFile);
        EXPECT_EQ(s.OccurrenceCount, 0);
    }
}

TEST(Scanner, BytesPastTheSizeNeverMatch) {
    // The file grew after its size was taken: the search ends at that size,
    // and a match may not run on past it.
    FixtureDir dir;
    QByteArray file(1000, '.');
    file.append("NEEDLE");
    const QString path = dir.file("grown.bin", file);
    for (char direction : {'D', 'U'})
        for (engine::ByteNumber size : {1000, 1003}) {
            core::SearchState s =
                runState(criteria(direction, "NEEDLE", true, false, direction == 'D' ? 1 : 961));
            const Recorded got = scan(s, path, size);
            EXPECT_EQ(got.result.end, search::ScanEnd::EndOfData) << direction << size;
        }
}

} // namespace

namespace {

// Sparse bytes of the largest size and of 1 TiB: a needle 100 bytes before
// the end, found from either end without reading the holes, and the zeros
// of 1 TiB counted exactly.
void checkSparse(const QString& path,
                 const std::function<std::shared_ptr<const engine::ByteSource>(
                     engine::ByteNumber size, engine::ByteNumber at, const QByteArray&)>& make) {
    constexpr engine::ByteNumber kLargest = engine::kMaxByteNumber;
    const auto source = make(kLargest, kLargest - 100, "NEEDLE");
    const engine::ByteNumber lastBlock = (kLargest - 1) / 160 * 160 + 1;
    for (char direction : {'D', 'U'}) {
        SCOPED_TRACE(direction);
        core::SearchState s =
            runState(criteria(direction, "needle", false, false, direction == 'D' ? 1 : lastBlock));
        const Recorded got = scan(s, path, kLargest, {"", 2, 0, ScanSetup::File}, source);
        EXPECT_EQ(got.result.end, search::ScanEnd::Found) << got.result.error.toStdString();
        EXPECT_EQ(s.HitPosition, kLargest - 99);
        EXPECT_EQ(s.BlockStart, (kLargest - 100) / 160 * 160 + 1);
    }
    // Zeros counted over the largest size: all but the needle's six bytes.
    core::SearchState s = runState(criteria('D', QByteArray(1, '\0'), true, true, 1));
    Recorded got = scan(s, path, kLargest, {"", 2, 0, ScanSetup::File}, source);
    EXPECT_EQ(got.result.end, search::ScanEnd::EndOfData);
    EXPECT_EQ(s.OccurrenceCount, kLargest - 6);
    EXPECT_EQ(got.shown.back(), 100);

    constexpr engine::ByteNumber kTiB = engine::ByteNumber{1} << 40;
    const auto tib = make(kTiB, kTiB / 2 - 2, "abcd");
    for (char direction : {'D', 'U'}) {
        s = runState(criteria(direction, QByteArray(1, '\0'), true, true,
                              direction == 'D' ? 1 : (kTiB - 1) / 160 * 160 + 1));
        got = scan(s, path, kTiB, {"", 2, 0, ScanSetup::File}, tib);
        EXPECT_EQ(s.OccurrenceCount, 1'099'511'627'776 - 4) << direction;
    }
}

} // namespace

TEST(Scanner, SparseInMemory) {
    checkSparse({}, [](engine::ByteNumber size, engine::ByteNumber at, const QByteArray& bytes) {
        return std::make_shared<engine::MemoryByteSource>(
            size, std::vector<engine::MemoryByteSource::Piece>{{at, bytes}});
    });
}

// A real sparse file on tmpfs, which tells where its data is.
TEST(Scanner, SparseFileOnTmpfs) {
    QTemporaryDir dir(QStringLiteral("/dev/shm/tarvo-scan-XXXXXX"));
    if (!dir.isValid())
        GTEST_SKIP() << "no /dev/shm";
    const QString path = dir.filePath(QStringLiteral("sparse.bin"));
    checkSparse(path, [&](engine::ByteNumber size, engine::ByteNumber at, const QByteArray& bytes) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_TRUE(f.resize(size));
        EXPECT_TRUE(f.seek(at));
        EXPECT_EQ(f.write(bytes), bytes.size());
        return fileSource(path);
    });
}

// A job scans on threads of its own that never take the processor from the
// window's thread (SCHED_BATCH), and leaves the policy of the thread that
// owns it as it was; the count is whole.
TEST(Scanner, JobScansOnBatchThreads) {
    const QByteArray file = QByteArray("needle ").repeated(20'000);
    core::SearchState s = runState(criteria('D', "needle", true, true, 1));
    search::ScanHooks hooks;
    hooks.workers = 3;
    hooks.stripeBlocks = 4;
    std::mutex mutex;
    std::vector<int> policies;
    const auto source = std::make_shared<HookedSource>(
        std::make_shared<engine::MemoryByteSource>(file), [&](ByteNumber) {
            std::lock_guard lock(mutex);
            policies.push_back(sched_getscheduler(0));
        });
    const int ownPolicy = sched_getscheduler(0);
    search::ScannerJob job(s, s, source, file.size(), hooks);
    job.start();
    const search::ScannerJob::Outcome outcome = job.wait();

    EXPECT_EQ(outcome.result.end, search::ScanEnd::EndOfData);
    EXPECT_EQ(outcome.run.OccurrenceCount, 20'000);
    EXPECT_EQ(sched_getscheduler(0), ownPolicy);
    ASSERT_FALSE(policies.empty());
    for (int policy : policies)
        EXPECT_EQ(policy, SCHED_BATCH);
}
