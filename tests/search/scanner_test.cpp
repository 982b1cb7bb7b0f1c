// The block scanner against the plain reference run, on every vector path.
#include "search/scanner.h"
#include "search/scanner_steps.h"

#include "platform/fileaccess.h"
#include "tests/fixtures.h"
#include "tests/search/reference_run.h"

#include <gtest/gtest.h>

#include <QFile>
#include <chrono>
#include <limits>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A fresh run as the search run starts one.
SearchState runState(SearchState s) {
    s.MatchFound = false;
    s.CancelRequested = false;
    s.OccurrenceCount = 0;
    s.LastPercent = 0;
    return s;
}

struct Recorded {
    ScanResult result;
    std::vector<int> shown;
    int yields = 0;
};

Recorded scan(SearchState& s, const QString& path, std::int32_t size,
              const std::function<void(SearchState&, int)>& onYield = {},
              const std::function<void(int)>& onShow = {}) {
    Recorded r;
    ScanHooks hooks;
    hooks.yield = [&] {
        ++r.yields;
        if (onYield)
            onYield(s, r.yields);
    };
    hooks.showPercent = [&](int p) {
        r.shown.push_back(p);
        if (onShow)
            onShow(p);
    };
    r.result = ScanFile(s, s, path, size, hooks);
    return r;
}

SearchState criteria(char direction, const QByteArray& pattern, bool matchCase, bool count,
                     std::int32_t blockStart) {
    SearchState s;
    s.SearchMode = search::Mode::Text;
    s.SearchDirection = direction == 'U' ? search::Direction::Up : search::Direction::Down;
    s.SearchPattern = pattern;
    s.MatchCase = matchCase;
    s.CountMode = count;
    s.BlockStart = blockStart;
    s.HitPosition = 0;
    return s;
}

using Outcome = reference::RunOutcome;

ScanEnd endOf(const Outcome& o) {
    switch (o.end) {
    case Outcome::Found:
        return ScanEnd::Found;
    case Outcome::Cancelled:
        return ScanEnd::Cancelled;
    default:
        return ScanEnd::EndOfData;
    }
}

void expectSame(const Outcome& want, const Recorded& got, const SearchState& s) {
    EXPECT_EQ(got.result.end, endOf(want));
    EXPECT_EQ(s.BlockStart, want.state.BlockStart);
    EXPECT_EQ(s.HitPosition, want.state.HitPosition);
    EXPECT_EQ(s.MatchFound, want.state.MatchFound);
    EXPECT_EQ(s.OccurrenceCount, want.state.OccurrenceCount);
    EXPECT_EQ(s.LastPercent, want.state.LastPercent);
    EXPECT_EQ(got.shown, want.shown);
}

// Every origin, both directions, with and without case and counting; after a
// match, FIND NEXT runs on from the state the run left, up to the end.
void compareWithReference(const QByteArray& file, const QList<QByteArray>& patterns,
                          const std::vector<std::int32_t>& origins, int maxRuns = 1000) {
    FixtureDir dir;
    const QString path = dir.file("f.bin", file);
    const auto size = static_cast<std::int32_t>(file.size());
    for (const QByteArray& pattern : patterns)
        for (char direction : {'D', 'U'})
            for (bool matchCase : {true, false})
                for (bool count : {false, true})
                    for (std::int32_t origin : origins) {
                        SearchState s = criteria(direction, pattern, matchCase, count, origin);
                        for (int run = 0; run < maxRuns; ++run) {
                            SCOPED_TRACE(testing::Message()
                                         << "size " << size << " pattern " << pattern.toHex().data()
                                         << " " << direction << " case " << matchCase << " count "
                                         << count << " origin " << origin << " run " << run);
                            s = runState(s);
                            const Outcome want = reference::run(s, file);
                            const Recorded got = scan(s, path, size);
                            expectSame(want, got, s);
                            if (testing::Test::HasFailure() || got.result.end != ScanEnd::Found)
                                break;
                        }
                        if (testing::Test::HasFailure())
                            return;
                    }
}

std::vector<std::int32_t> everyBlock(std::int32_t size) {
    std::vector<std::int32_t> starts;
    for (std::int32_t b = 1; b <= std::max(size, 1); b += 160)
        starts.push_back(b);
    return starts;
}

// The comparisons with the reference run once for each vector path.
class ScannerPath : public testing::TestWithParam<engine::SimdPath> {};

TEST_P(ScannerPath, SmallFilesAgreeWithReference) {
    FORCE_PATH_OR_SKIP(GetParam());
    std::mt19937 rng(160260);
    const QByteArray alphabet("aAbB\0\xC0\xE0", 7);
    const QList<QByteArray> patterns = {
        "a", "ab", "aB", "aaa", QByteArray("\0", 1), QByteArray("\xC0\xE0", 2), "bbbbbbb"};
    for (int size : {0, 1, 2, 159, 160, 161, 259, 260, 261, 319, 320, 321, 999}) {
        QByteArray file(size, '\0');
        for (auto& c : file)
            c = alphabet[static_cast<int>(rng() % alphabet.size())];
        compareWithReference(file, patterns, everyBlock(size));
        if (HasFailure())
            return;
    }
}

// Occurrences placed at the edges of the scanner's reads and of its runs of
// blocks (1,024,000 and 32,000 bytes), with random bytes between them.
TEST_P(ScannerPath, LargeFileAgreesWithReference) {
    FORCE_PATH_OR_SKIP(GetParam());
    std::mt19937 rng(42);
    QByteArray file(2'100'000, '\0');
    for (auto& c : file)
        c = static_cast<char>(rng() & 0xFF);
    const QByteArray mark("Qz\x9A");
    for (int at : {158, 159, 31'999, 32'000, 32'001, 1'023'990, 1'024'000, 1'024'001, 1'024'099,
                   1'024'100, 2'047'990, 2'099'998})
        file.replace(at - 1, mark.size(), at % 2 ? mark : QByteArray("qZ\x8A"));
    compareWithReference(file, {mark, "\x9A"}, {1, 31'841, 32'001, 1'024'001, 2'099'841, 1'100'001},
                         20);
}

INSTANTIATE_TEST_SUITE_P(Paths, ScannerPath, reference::kAllPaths, reference::pathParamName);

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
        ScanEnd end;
        std::int32_t hit, blockStart, occurrences;
    };
    const Case cases[] = {
        {"pattern across byte 160", acrossBoundary, 'D', "XYZ", true, false, ScanEnd::Found, 160, 1,
         0},
        {"overlapping matches count", "AAAA", 'D', "AAA", true, true, ScanEnd::EndOfData, 160, 161,
         2},
        {"a match in bytes 161..260 counts once", inOverlap, 'D', "QQ", true, true,
         ScanEnd::EndOfData, 160, 321, 1},
        {"one byte only in the last byte", lastByte, 'D', "!", true, false, ScanEnd::Found, 1000,
         961, 0},
        {"CR LF by its hex bytes", crlf, 'D', "\r\n", true, true, ScanEnd::EndOfData, 160, 161, 3},
        {"abc without Match Case finds ABC", "xxABC", 'D', "abc", false, false, ScanEnd::Found, 3,
         1, 0},
        {"abc with Match Case does not", "xxABC", 'D', "abc", true, false, ScanEnd::EndOfData, 160,
         161, 0},
        {"count upward counts all before the start", "AAAA", 'U', "AA", true, true,
         ScanEnd::EndOfData, 1, -159, 3},
        {"empty file", "", 'D', "a", true, false, ScanEnd::EndOfData, 0, 1, 0},
        {"empty file upward", "", 'U', "a", true, false, ScanEnd::EndOfData, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file("f.bin", c.file);
        SearchState s = runState(criteria(c.direction, c.pattern, c.matchCase, c.count, 1));
        if (c.direction == 'U')
            s.BlockStart = c.file.isEmpty()
                               ? 1
                               : static_cast<std::int32_t>((c.file.size() - 1) / 160 * 160 + 1);
        const Recorded got = scan(s, path, static_cast<std::int32_t>(c.file.size()));
        EXPECT_EQ(got.result.end, c.end);
        EXPECT_EQ(s.HitPosition, c.hit);
        EXPECT_EQ(s.BlockStart, c.blockStart);
        EXPECT_EQ(s.OccurrenceCount, c.occurrences);
        EXPECT_EQ(s.MatchFound, c.end == ScanEnd::Found);
        if (c.end == ScanEnd::EndOfData) {
            ASSERT_FALSE(got.shown.empty());
            EXPECT_EQ(got.shown.back(), 100);
        }
    }
}

TEST(Scanner, FindNextGoesOnFromTheMatch) {
    // Where FIND NEXT begins after a match: the window start and the block.
    struct Case {
        char direction;
        std::int32_t hit, blockStart, size;
        int windowStart;
        std::int32_t nextBlock;
    };
    const Case cases[] = {
        {'D', 160, 1, 1000, 1, 161},   // last byte of a block: next block
        {'D', 161, 161, 1000, 2, 161}, // first byte of a block: same block
        {'D', 170, 161, 1000, 11, 161},
        {'D', 1000, 961, 1000, 1, 1121}, // the file's last byte: past the end
        {'U', 161, 161, 1000, 160, 1},   // first byte of a block: previous block
        {'U', 170, 161, 1000, 9, 161},
        {'U', 160, 1, 1000, 159, 1},
        {'U', 1, 1, 1000, 160, -159},
        // past 2^31-1 the block stays at the largest byte number
        {'D', kMax, 2'147'483'521, kMax, 1, kMax},
    };
    for (const Case& c : cases) {
        SearchState s = criteria(c.direction, "x", true, false, c.blockStart);
        s.HitPosition = c.hit;
        SearchState first = s;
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
        SearchState s = criteria(c.direction, "x", true, false, c.blockStart);
        EXPECT_EQ(FirstWindowStart(s.SearchDirection, s, c.size), c.windowStart)
            << c.direction << c.blockStart;
        EXPECT_EQ(s.BlockStart, c.blockStart);
    }
}

TEST(Scanner, ProgressAndMessages) {
    struct Case {
        char direction;
        std::int32_t blockStart, size;
        int percent;
    };
    const Case cases[] = {
        {'D', 1, 320, 0},
        {'D', 161, 320, 50},
        {'U', 161, 320, 50},
        {'U', 1, 320, 100},
        {'D', 2'147'483'521, kMax, 99},
        {'U', 2'147'483'521, kMax, 1},
        {'D', 1'073'741'921, kMax, 50},
    };
    for (const Case& c : cases) {
        SearchState s = criteria(c.direction, "x", true, false, c.blockStart);
        s.LastPercent = -1;
        int shown = -1;
        UpdateProgress(s.SearchDirection, s, c.size, [&](int p) { shown = p; });
        EXPECT_EQ(shown, c.percent) << c.direction << c.blockStart;
        EXPECT_EQ(s.LastPercent, c.percent);
        shown = -1;
        UpdateProgress(s.SearchDirection, s, c.size, [&](int p) { shown = p; });
        EXPECT_EQ(shown, -1) << "shown again without a change";
    }

    SearchState s = criteria('D', "x", true, false, 1);
    EXPECT_EQ(endOfDataMessage(s, s), "Bottom of data reached.");
    s.SearchDirection = search::Direction::Up;
    EXPECT_EQ(endOfDataMessage(s, s), "Top of data reached.");
    s.CountMode = true;
    s.OccurrenceCount = 3;
    EXPECT_EQ(endOfDataMessage(s, s), "Top of data reached. Count = 3");
    s.SearchDirection = search::Direction::Down;
    s.OccurrenceCount = 0;
    EXPECT_EQ(endOfDataMessage(s, s), "Bottom of data reached. Count = 0");
}

// The largest file: sums of byte numbers pass 2^31-1 on its last page.
TEST(Scanner, LargestFileLastPage) {
    FixtureDir dir;
    const QString path = dir.sparseFile("max.bin", kMax, kMax - 1, "Z");
    const std::int32_t lastPage = 2'147'483'521;
    SearchState s = runState(criteria('U', "Z", true, false, lastPage));
    Recorded got = scan(s, path, kMax);
    EXPECT_EQ(got.result.end, ScanEnd::Found);
    EXPECT_EQ(s.HitPosition, kMax);
    EXPECT_EQ(s.BlockStart, lastPage);
    EXPECT_EQ(s.LastPercent, 1);

    s.SearchDirection = search::Direction::Down; // FIND NEXT downward from the last byte
    s = runState(s);
    got = scan(s, path, kMax);
    EXPECT_EQ(got.result.end, ScanEnd::EndOfData);
    EXPECT_EQ(s.HitPosition, kMax); // no block was scanned
    EXPECT_EQ(s.BlockStart, kMax);
    EXPECT_EQ(endOfDataMessage(s, s), "Bottom of data reached.");
}

TEST(Scanner, CancelStopsBetweenBlocksWithTheirCount) {
    FixtureDir dir;
    QByteArray file(400'000, 'A');
    const QString path = dir.file("a.bin", file);
    // Dwelling in the bar's update makes the scan take its turns early.
    const auto dwell = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(6)); };
    for (char direction : {'D', 'U'}) {
        SearchState s = runState(criteria(direction, "AAA", true, true, 1));
        if (direction == 'U')
            s.BlockStart = 399'841;
        const SearchState before = s;
        const Recorded got = scan(
            s, path, 400'000, [](SearchState& st, int n) { st.CancelRequested = n == 3; }, dwell);
        ASSERT_EQ(got.result.end, ScanEnd::Cancelled);
        EXPECT_EQ(got.yields, 3);
        EXPECT_EQ((s.BlockStart - 1) % 160, 0);
        EXPECT_GT(s.BlockStart, 1);
        EXPECT_LT(s.BlockStart, 399'841);
        const Outcome want = reference::run(before, file, s.BlockStart);
        EXPECT_EQ(want.state.OccurrenceCount, s.OccurrenceCount);
        EXPECT_GT(s.OccurrenceCount, 0);
        EXPECT_EQ(want.state.HitPosition, s.HitPosition);
        EXPECT_EQ(want.state.LastPercent, s.LastPercent);
        EXPECT_FALSE(s.MatchFound);
    }
}

TEST(Scanner, YieldsBeforeTheFirstBlockButNotAfterEach) {
    FixtureDir dir;
    const QString path = dir.file("z.bin", QByteArray(1'600'000, '\0'));
    SearchState s = runState(criteria('D', "x", false, true, 1));
    bool cancelFirst = true;
    Recorded got =
        scan(s, path, 1'600'000, [&](SearchState& st, int) { st.CancelRequested = cancelFirst; });
    EXPECT_EQ(got.result.end, ScanEnd::Cancelled);
    EXPECT_EQ(s.BlockStart, 1);
    cancelFirst = false;
    s = runState(criteria('D', "x", false, true, 1));
    got = scan(s, path, 1'600'000, [&](SearchState& st, int) { st.CancelRequested = cancelFirst; });
    EXPECT_EQ(got.result.end, ScanEnd::EndOfData);
    EXPECT_GE(got.yields, 1);
    EXPECT_LT(got.yields, 200) << "10,000 blocks";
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
        SearchState s = runState(criteria(direction, "z", false, true, 1));
        if (direction == 'U')
            s.BlockStart = (size - 1) / 160 * 160 + 1;
        const Recorded got = scan(s, path, size);
        EXPECT_EQ(got.result.end, ScanEnd::EndOfData);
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
            SearchState s = runState(criteria(direction, "x", true, false,
                                              direction == 'D' ? 1 : (size - 1) / 160 * 160 + 1));
            const Outcome want = reference::run(s, file);
            const Recorded got = scan(s, path, size);
            EXPECT_EQ(got.shown, want.shown);
            EXPECT_GE(got.shown.size(), 100u);
        }
}

// The event loop gets a turn before the end of the data is taken as
// reached: a Cancel clicked during the last blocks is seen there.
TEST(Scanner, TurnBeforeTheEndOfData) {
    FixtureDir dir;
    const QByteArray file(1000, 'a');
    const QString path = dir.file("short.bin", file);
    for (char direction : {'D', 'U'})
        for (bool count : {false, true})
            for (bool cancel : {false, true}) {
                SCOPED_TRACE(testing::Message() << direction << count << cancel);
                SearchState s =
                    runState(criteria(direction, "b", true, count, direction == 'D' ? 1 : 961));
                const std::int64_t pastEnd = direction == 'D' ? 1121 : -159;
                const Outcome want = reference::run(s, file, cancel ? pastEnd : 0);
                // The first turn comes before the first block; all blocks
                // are searched in one piece; the second turn comes at the end.
                const Recorded got = scan(s, path, 1000, [&](SearchState& st, int n) {
                    st.CancelRequested = cancel && n == 2;
                });
                EXPECT_EQ(got.yields, 2);
                EXPECT_EQ(got.result.end, cancel ? ScanEnd::Cancelled : ScanEnd::EndOfData);
                expectSame(want, got, s);
            }
}

TEST(Scanner, FileThatCannotBeRead) {
    FixtureDir dir;
    const QString path = dir.file("gone.bin", "abc");
    ASSERT_TRUE(QFile::remove(path));
    SearchState s = runState(criteria('D', "a", true, false, 1));
    const Recorded got = scan(s, path, 3);
    EXPECT_EQ(got.result.end, ScanEnd::ReadFailed);
    EXPECT_FALSE(got.result.error.isEmpty());
    EXPECT_FALSE(s.MatchFound);
}

TEST(Scanner, FileShrinkingDuringTheRun) {
    FixtureDir dir;
    struct Case {
        std::int64_t needleAt, truncateTo;
        ScanEnd end;
    };
    // Truncated at the first turn of the event loop, before any byte was read.
    const Case cases[] = {
        {1'500'000, 700'000, ScanEnd::ReadFailed}, // the needle is gone
        {100'000, 700'000, ScanEnd::Found},        // read before the end was reached
        {1'500'000, 0, ScanEnd::ReadFailed},
    };
    for (const Case& c : cases) {
        QByteArray file(2'000'000, '\0');
        file.replace(static_cast<int>(c.needleAt - 1), 6, "NEEDLE");
        const QString path = dir.file("shrinks.bin", file);
        for (char direction : {'D', 'U'}) {
            dir.file("shrinks.bin", file);
            SearchState s = runState(
                criteria(direction, "NEEDLE", true, false, direction == 'D' ? 1 : 1'999'841));
            const Recorded got = scan(s, path, 2'000'000, [&](SearchState&, int n) {
                if (n == 1)
                    QFile::resize(path, c.truncateTo);
            });
            const ScanEnd end = direction == 'U' ? ScanEnd::ReadFailed : c.end;
            EXPECT_EQ(got.result.end, end) << direction << c.needleAt;
            if (end == ScanEnd::Found) {
                EXPECT_EQ(s.HitPosition, c.needleAt);
            } else {
                EXPECT_FALSE(s.MatchFound);
                EXPECT_EQ(got.result.error, platform::kShorterThanSelected);
                EXPECT_LE(s.BlockStart, direction == 'U' ? 1'999'841 : c.truncateTo + 1);
            }
        }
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
        for (std::int32_t size : {1000, 1003}) {
            SearchState s =
                runState(criteria(direction, "NEEDLE", true, false, direction == 'D' ? 1 : 961));
            const Recorded got = scan(s, path, size);
            EXPECT_EQ(got.result.end, ScanEnd::EndOfData) << direction << size;
        }
}

} // namespace
