// The pieces of the striped scan, each alone: the window rule and the
// stripes' starts, the dealer, the result orderer and the scan of one stripe;
// and the run's promise that no worker waits for a callback or a hole probe.
#include "engine/scan_geometry.h"
#include "engine/stripe_order.h"
#include "engine/stripe_scan.h"
#include "engine/stripe_scanner.h"
#include "tests/hooked_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

namespace {

using engine::ByteNumber;
using engine::StartRange;

engine::ScanRequest request(bool up, ByteNumber size, ByteNumber blockStart, ByteNumber m,
                            int alignment, ByteNumber stripeBlocks = 1,
                            ByteNumber hitPosition = 0) {
    engine::ScanRequest r;
    r.up = up;
    r.size = size;
    r.blockStart = blockStart;
    r.hitPosition = hitPosition;
    r.pattern = QByteArray(static_cast<int>(m), 'x');
    r.alignment = alignment;
    r.stripeBlocks = stripeBlocks;
    return r;
}

// The window rule as it reads: an occurrence counts when it ends within the
// 260 bytes from the start of the block it begins in (blocks start at
// blockStart + 160 k), and, aligned to 2, when it begins at an odd byte.
bool countsByRule(ByteNumber p, ByteNumber blockStart, ByteNumber m, int alignment) {
    ByteNumber offset = (p - blockStart) % 160;
    if (offset < 0)
        offset += 160;
    return offset + m - 1 <= 259 && (alignment == 1 || (p - 1) % 2 == 0);
}

// countIn, firstIn and lastIn against the rule, for every range within
// positions from..to, including empty ones.
void checkWindowRule(const engine::ScanGeometry& g, ByteNumber blockStart, ByteNumber m,
                     int alignment, ByteNumber from, ByteNumber to, ByteNumber longest) {
    const auto n = static_cast<std::size_t>(to - from + 1);
    std::vector<ByteNumber> before(n + 1, 0); // counting starts before from + i
    std::vector<ByteNumber> next(n + 1, 0), last(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i)
        before[i + 1] = before[i] + (countsByRule(from + ByteNumber(i), blockStart, m, alignment));
    for (std::size_t i = n; i-- > 0;)
        next[i] = countsByRule(from + ByteNumber(i), blockStart, m, alignment)
                      ? from + ByteNumber(i)
                      : next[i + 1];
    for (std::size_t i = 0; i < n; ++i)
        last[i + 1] = countsByRule(from + ByteNumber(i), blockStart, m, alignment)
                          ? from + ByteNumber(i)
                          : last[i];
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a; b <= std::min(n - 1, a + static_cast<std::size_t>(longest)); ++b) {
            const StartRange range{from + ByteNumber(a), from + ByteNumber(b)};
            const ByteNumber first = next[a] != 0 && next[a] <= range.hi ? next[a] : 0;
            const ByteNumber lastOne = last[b + 1] >= range.lo ? last[b + 1] : 0;
            ASSERT_EQ(g.countIn(range), before[b + 1] - before[a]) << range.lo << ".." << range.hi;
            ASSERT_EQ(g.firstIn(range), first) << range.lo << ".." << range.hi;
            ASSERT_EQ(g.lastIn(range), lastOne) << range.lo << ".." << range.hi;
            ASSERT_EQ(g.counts(range.lo), countsByRule(range.lo, blockStart, m, alignment));
        }
    EXPECT_EQ(g.countIn({to, to - 1}), 0);
    EXPECT_EQ(g.firstIn({to, to - 1}), 0);
}

TEST(ScanGeometry, WindowRuleForEveryRange) {
    constexpr ByteNumber kTop = engine::kMaxByteNumber;
    for (int alignment : {1, 2})
        for (ByteNumber m : {1, 2, 100, 101, 159, 259, 260})
            for (bool up : {false, true})
                // Blocks from byte 1, and from an even byte (a cursor moved to
                // one), where aligned starts lie at odd offsets in a block.
                for (ByteNumber blockStart : {1, 162}) {
                    SCOPED_TRACE(testing::Message() << "alignment " << alignment << " m " << m
                                                    << " up " << up << " block " << blockStart);
                    const engine::ScanGeometry g(request(up, 2000, blockStart, m, alignment));
                    checkWindowRule(g, blockStart, m, alignment, 1, 700, 340);
                    if (testing::Test::HasFatalFailure())
                        return;
                }
    // At the top of the byte numbers, where a block's window passes 2^63 - 1.
    for (int alignment : {1, 2})
        for (ByteNumber m : {1, 2, 160}) {
            const ByteNumber lastBlock = (kTop - 1) / 160 * 160 + 1;
            const engine::ScanGeometry g(request(true, kTop, lastBlock, m, alignment));
            checkWindowRule(g, lastBlock, m, alignment, kTop - 500, kTop, 340);
            if (testing::Test::HasFatalFailure())
                return;
        }
}

// The stripes' starts follow one another without a gap or an overlap from
// where the run begins to where it ends, each start in the stripe stripeOf
// names; and the cursor before each stripe is its first block.
TEST(ScanGeometry, StripesCoverTheRunOnce) {
    struct Case {
        bool up;
        ByteNumber size, blockStart, hit, stripeBlocks, m;
        StartRange whole; // the starts a scan of one block after another looks at
    };
    const Case cases[] = {
        {false, 1000, 1, 0, 2, 1, {1, 1000}},
        {false, 1000, 1, 0, 2, 7, {1, 994}},
        {false, 1000, 321, 0, 1, 3, {321, 998}},
        {false, 1000, 161, 170, 3, 1, {171, 1000}}, // FIND NEXT after a match at 170
        {false, 1000, 961, 1000, 1, 1, {1, 0}},     // after one at the last byte
        {true, 1000, 961, 0, 2, 1, {1, 1000}},
        {true, 1000, 961, 0, 2, 5, {1, 996}},
        {true, 1000, 321, 0, 4, 1, {1, 480}},
        {true, 1000, 161, 161, 1, 2, {1, 160}}, // after a match at a block's first byte
        {true, 1000, 1, 1, 1, 1, {1, 0}},
        {false, 0, 1, 0, 1, 1, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.up << " " << c.size << " " << c.blockStart << " "
                                        << c.hit << " " << c.stripeBlocks << " " << c.m);
        const engine::ScanGeometry g(
            request(c.up, c.size, c.blockStart, c.m, 1, c.stripeBlocks, c.hit));
        std::vector<ByteNumber> seen;
        for (ByteNumber s = 0; s < g.stripes(); ++s) {
            const StartRange r = g.starts(s);
            for (ByteNumber i = 0; i <= r.hi - r.lo; ++i) {
                const ByteNumber p = c.up ? r.hi - i : r.lo + i;
                seen.push_back(p);
                EXPECT_EQ(g.stripeOf(p), s) << p;
            }
            EXPECT_EQ(g.blockStartBefore(s), g.blockAt(s * c.stripeBlocks));
        }
        std::vector<ByteNumber> want;
        for (ByteNumber i = 0; i <= c.whole.hi - c.whole.lo; ++i)
            want.push_back(c.up ? c.whole.hi - i : c.whole.lo + i);
        EXPECT_EQ(seen, want);
        if (g.stripes() > 0) {
            EXPECT_EQ(g.starts(0, g.stripes()), c.whole);
        }
    }
}

TEST(StripeDealer, DealsInOrderAndHandsOverTheRestOfAHole) {
    engine::StripeDealer dealer(10);
    EXPECT_EQ(dealer.next(), 0);
    EXPECT_EQ(dealer.next(), 1);
    // Stripe 0's worker found 0..3 all hole; 1 is another worker's.
    const engine::Piece rest = dealer.takeHoleRun(0, 4);
    EXPECT_EQ(rest.first, 2);
    EXPECT_EQ(rest.end, 4);
    EXPECT_EQ(dealer.next(), 4);
    const engine::Piece joined = dealer.takeHoleRun(4, 6);
    EXPECT_EQ(joined.first, 5);
    EXPECT_EQ(joined.end, 6);
    // A hole run whose stripes others hold already: nothing more.
    EXPECT_TRUE(dealer.takeHoleRun(1, 5).empty());
    EXPECT_EQ(dealer.next(), 6);
    dealer.stopAt(7);
    dealer.stopAt(9); // a farther stop changes nothing
    EXPECT_FALSE(dealer.pastStop(7));
    EXPECT_TRUE(dealer.pastStop(8));
    EXPECT_EQ(dealer.next(), 7);
    EXPECT_EQ(dealer.next(), std::nullopt); // 8 lies past the stop
    EXPECT_TRUE(dealer.takeHoleRun(7, 10).empty());
}

// Workers on four threads take stripes and the rest of each hole run they
// find: every stripe is worked out exactly once, and a hole piece holds
// only holes.
TEST(StripeDealer, EveryStripeOnceWhateverTheThreads) {
    constexpr ByteNumber kStripes = 20'000;
    std::vector<bool> hole(kStripes);
    for (ByteNumber s = 0; s < kStripes; ++s)
        hole[s] = s % 7 >= 2 || (s >= 5'000 && s < 15'000);
    const auto holeEnd = [&](ByteNumber s) {
        ByteNumber e = s;
        while (e < kStripes && hole[e])
            ++e;
        return e;
    };
    engine::StripeDealer dealer(kStripes);
    std::vector<std::vector<engine::Piece>> pieces(4);
    std::vector<std::thread> threads;
    for (auto& mine : pieces)
        threads.emplace_back([&] {
            while (const auto s = dealer.next()) {
                const ByteNumber end = holeEnd(*s);
                if (end <= *s) {
                    mine.push_back({*s, *s + 1, false});
                    continue;
                }
                mine.push_back({*s, *s + 1, true});
                if (const engine::Piece more = dealer.takeHoleRun(*s, end); !more.empty())
                    mine.push_back(more);
            }
        });
    for (auto& t : threads)
        t.join();
    std::vector<int> times(kStripes, 0);
    for (const auto& mine : pieces)
        for (const engine::Piece& p : mine)
            for (ByteNumber s = p.first; s < p.end; ++s) {
                ++times[s];
                EXPECT_TRUE(!p.hole || hole[s]) << s;
            }
    EXPECT_EQ(std::count(times.begin(), times.end(), 1), kStripes);
}

// Pieces finished in every order give what finishing them one after another
// gives: the frontier stops at the nearest match or failure, the count holds
// the pieces before it, and the percentages come in the blocks' order, each
// once, however the frontier moves.
TEST(ResultOrder, AnyOrderGivesTheSequentialOutcome) {
    using engine::PieceResult;
    const engine::ScanGeometry g(request(false, 40 * 160, 1, 1, 1, 4)); // 10 stripes of 4 blocks
    struct Case {
        const char* name;
        PieceResult at5, at7; // what stripes 5 and 7 give
        PieceResult::Kind end;
        ByteNumber frontier;
    };
    const PieceResult done{PieceResult::Done, 50, 0, 0, {}, {}};
    const PieceResult match5{PieceResult::Match, 0, 5 * 640 + 9, 5, {}, {}};
    const PieceResult failed5{PieceResult::Failed, 0, 0, 5, QStringLiteral("gone"), {}};
    const PieceResult match7{PieceResult::Match, 0, 7 * 640 + 1, 7, {}, {}};
    const Case cases[] = {
        {"a match before a failure",
         match5,
         {PieceResult::Failed, 0, 0, 7, "x", {}},
         PieceResult::Match,
         5},
        {"a failure before a match", failed5, match7, PieceResult::Failed, 5},
        {"one match", done, match7, PieceResult::Match, 7},
        {"no match", done, done, PieceResult::Done, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<engine::Piece, PieceResult>> pieces = {
            {{0, 1, false}, {PieceResult::Done, 1, 0, 0, {}, {}}},
            {{1, 5, true}, {PieceResult::Done, 20, 0, 0, {}, {}}},
            {{5, 6, false}, c.at5},
            {{6, 7, false}, {PieceResult::Done, 300, 0, 0, {}, {}}},
            {{7, 8, false}, c.at7},
            {{8, 10, true}, {PieceResult::Done, 4000, 0, 0, {}, {}}},
        };
        const auto finishAll = [&](std::vector<int>& shown) {
            engine::ResultOrder order(g, 0);
            for (const auto& [piece, result] : pieces) {
                (void)order.finish(piece, result);
                const std::vector<int> due = order.takeShown();
                shown.insert(shown.end(), due.begin(), due.end());
            }
            return std::tuple(order.frontier(), order.passedCount(), order.stop().kind,
                              order.lastPercent());
        };
        std::vector<int> wantShown;
        const auto want = finishAll(wantShown);
        EXPECT_EQ(std::get<0>(want), c.frontier);
        EXPECT_EQ(std::get<2>(want), c.end);
        ByteNumber before = 0; // the counts of the pieces before the frontier
        for (const auto& [piece, result] : pieces)
            if (piece.end <= c.frontier)
                before += result.count;
        EXPECT_EQ(std::get<1>(want), before);
        ASSERT_FALSE(wantShown.empty());
        EXPECT_TRUE(std::is_sorted(wantShown.begin(), wantShown.end()));
        EXPECT_EQ(std::adjacent_find(wantShown.begin(), wantShown.end()), wantShown.end());
        EXPECT_EQ(wantShown.back(), g.percentAt(std::min<ByteNumber>(40, c.frontier * 4) - 1));

        std::sort(pieces.begin(), pieces.end(),
                  [](const auto& a, const auto& b) { return a.first.first < b.first.first; });
        do {
            std::vector<int> shown;
            ASSERT_EQ(finishAll(shown), want);
            ASSERT_EQ(shown, wantShown);
        } while (
            std::next_permutation(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) {
                return a.first.first < b.first.first;
            }));
    }
}

// An abandoned piece is left out: the frontier stays before it, whatever
// comes after.
TEST(ResultOrder, AnAbandonedPieceHoldsTheFrontier) {
    using engine::PieceResult;
    const engine::ScanGeometry g(request(true, 40 * 160, 39 * 160 + 1, 1, 1, 4));
    engine::ResultOrder order(g, 0);
    EXPECT_EQ(order.finish({0, 1, false}, {PieceResult::Done, 3, 0, 0, {}, {}}), std::nullopt);
    EXPECT_EQ(order.finish({1, 2, false}, {PieceResult::Abandoned, 0, 0, 1, {}, {}}), std::nullopt);
    EXPECT_EQ(order.finish({2, 3, false}, {PieceResult::Done, 5, 0, 0, {}, {}}), std::nullopt);
    EXPECT_EQ(order.frontier(), 1);
    EXPECT_EQ(order.passedCount(), 3);
    // The percentages of blocks 0..3, upward from 6241: 100 - 97, 100 - 95, ...
    EXPECT_EQ(order.takeShown(), (std::vector<int>{3, 5, 8, 10}));
    EXPECT_FALSE(order.hasShown());
}

// Each stripe scanned alone, upward and downward, finding and counting, with
// holes of a pattern of zeros inside and across stripes: the stripe's starts
// that hold an occurrence and count by the rule. A run of hole stripes gives
// what its stripes give one by one.
TEST(StripeScanner, EachStripeAloneAgreesWithTheRule) {
    std::mt19937 rng(26);
    QByteArray file(4'000, '\0');
    for (auto& c : file)
        c = rng() % 3 == 0 ? 'a' : '\0';
    std::vector<std::pair<ByteNumber, ByteNumber>> holes = {{5, 300}, {700, 1'500}, {3'990, 10}};
    for (const auto& [at, n] : holes)
        std::fill_n(file.begin() + at, n, '\0');
    const auto source = std::make_shared<engine::MemoryByteSource>(file, holes);
    QString error;
    const auto reader = source->open(&error);
    ASSERT_TRUE(reader);
    engine::ReadBuffer buffer;
    for (const QByteArray& pattern : {QByteArray("a\0", 2), QByteArray(2, '\0'), QByteArray("a")})
        for (int alignment : {1, 2})
            for (bool up : {false, true})
                for (bool count : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << pattern.toHex().data() << " alignment " << alignment << " up "
                                 << up << " count " << count);
                    engine::ScanRequest r =
                        request(up, file.size(), up ? 3'841 : 1, 1, alignment, 2);
                    r.pattern = pattern;
                    r.count = count;
                    const engine::ScanGeometry g(r);
                    const engine::StripeScanner scanner(g, r);
                    // The rule over a stripe's starts: the count, or the nearest.
                    const auto byRule = [&](ByteNumber first, ByteNumber end) {
                        const StartRange starts = g.starts(first, end);
                        engine::PieceResult want;
                        for (ByteNumber i = 0; i <= starts.hi - starts.lo; ++i) {
                            const ByteNumber p = up ? starts.hi - i : starts.lo + i;
                            if (file.mid(static_cast<int>(p - 1), pattern.size()) != pattern ||
                                !countsByRule(p, r.blockStart, pattern.size(), alignment))
                                continue;
                            if (count) {
                                ++want.count;
                                continue;
                            }
                            return engine::PieceResult{
                                engine::PieceResult::Match, 0, p, g.stripeOf(p), {}, {}};
                        }
                        return want;
                    };
                    const auto same = [](const engine::PieceResult& a,
                                         const engine::PieceResult& b) {
                        return a.kind == b.kind && a.count == b.count && a.position == b.position &&
                               a.stripe == b.stripe;
                    };
                    for (ByteNumber s = 0; s < g.stripes(); ++s) {
                        const engine::PieceResult got =
                            scanner.scan(s, *reader, buffer, [] { return false; });
                        ASSERT_TRUE(same(got, byRule(s, s + 1))) << "stripe " << s;
                        const ByteNumber holeEnd = scanner.holeRunEnd(s, *reader);
                        if (holeEnd > s) {
                            ASSERT_TRUE(same(scanner.holes({s, holeEnd, true}), byRule(s, holeEnd)))
                                << "holes " << s << ".." << holeEnd;
                        }
                    }
                }
}

// Waits, for at most 10 s, until done() holds; whether it did.
template <class Done> bool waitFor(const Done& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// No worker waits while another shows a percentage or asks the file where
// its data is: here the first of each waits until the other worker has read
// on through several stripes, which it could not do if it had to wait.
TEST(StripeScan, NoWorkerWaitsForACallbackOrAHoleProbe) {
    const QByteArray file = QByteArray("a.").repeated(16'000); // 200 blocks
    for (const bool slowCallback : {true, false}) {
        SCOPED_TRACE(slowCallback ? "a slow callback" : "a slow hole probe");
        std::atomic<int> reads{0};
        std::atomic<bool> first{true}, waited{false}, otherWent{false};
        const auto holdFirst = [&] {
            if (!first.exchange(false))
                return;
            waited = true;
            const int seen = reads.load();
            otherWent = waitFor([&] { return reads.load() >= seen + 20; });
        };
        engine::ScanRequest r = request(false, file.size(), 1, 1, 1, 1);
        r.pattern = "a";
        r.count = true;
        r.workers = 2;
        r.source = std::make_shared<HookedSource>(
            std::make_shared<engine::MemoryByteSource>(file), [&](ByteNumber) { ++reads; },
            [&](ByteNumber) {
                if (!slowCallback)
                    holdFirst();
            });
        std::vector<int> shown;
        const std::atomic<bool> cancel{false};
        const engine::ScanOutcome o = engine::scanStripes(r, cancel, [&](int percent) {
            shown.push_back(percent);
            if (slowCallback)
                holdFirst();
        });
        EXPECT_TRUE(waited);
        EXPECT_TRUE(otherWent) << "the other worker stood still";
        EXPECT_EQ(o.end, engine::ScanEnd::EndOfData);
        EXPECT_EQ(o.count, 16'000);
        // Every percentage once, in order, and 100 at the end.
        ASSERT_EQ(shown.size(), 100u);
        for (int q = 1; q <= 100; ++q)
            EXPECT_EQ(shown[static_cast<std::size_t>(q - 1)], q);
    }
}

} // namespace
