/*
 * Checks two kinds of saved place. JumpHistory records the start and end of each jump in order,
 * and back() and forward() step through them, giving nullopt past either end. Bookmarks keeps a
 * set of byte numbers, toggled one at a time and searched for the next or previous mark. It is
 * stored as text, which fromText reloads against a file size.
 */
#include "core/bookmarks.h"
#include "core/jumphistory.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Walks back (-1) or forward (+1) and gives the places reached, 0 for none.
std::vector<core::ByteNumber> walk(core::JumpHistory& history, const std::vector<int>& steps) {
    std::vector<core::ByteNumber> reached;
    // A value of 0 stands for nullopt, so one vector can show both places and misses.
    for (const int step : steps)
        reached.push_back((step < 0 ? history.back() : history.forward()).value_or(0));
    return reached;
}

TEST(JumpHistory, WalksBackAndForwardThroughTheJumps) {
    core::JumpHistory history;
    EXPECT_EQ(walk(history, {-1, +1}), (std::vector<core::ByteNumber>{0, 0}));
    history.jumped(1, 500);    // a go-to
    history.jumped(500, 900);  // a match found from where the go-to landed
    history.jumped(930, 4000); // a mark, after paging from the match
    // A start that differs from the previous end is kept as well: paging from 900 to 930 adds 930,
    // giving 1, 500, 900, 930, 4000. The match's start 500 equals the go-to's end and is kept
    // once.
    EXPECT_EQ(walk(history, {-1, -1, -1, -1, -1, +1, +1, +1, +1, +1, +1}),
              (std::vector<core::ByteNumber>{930, 900, 500, 1, 0, 500, 900, 930, 4000, 0, 0}));
}

TEST(JumpHistory, AJumpAfterGoingBackDropsThePlacesAhead) {
    core::JumpHistory history;
    history.jumped(1, 500);
    history.jumped(500, 900);
    EXPECT_EQ(history.back(), 500);
    // From 500, a new jump drops 900 ahead and leaves 1, 500, 77.
    history.jumped(500, 77);
    EXPECT_FALSE(history.canGoForward());
    EXPECT_EQ(walk(history, {-1, -1, -1, +1}), (std::vector<core::ByteNumber>{500, 1, 0, 500}));
    // A jump to the place it leaves is none.
    history.jumped(500, 500);
    // That empty jump recorded nothing, so the place ahead survives.
    EXPECT_EQ(history.forward(), 77);
}

TEST(JumpHistory, KeepsTheNewestPlacesPastItsCapacity) {
    core::JumpHistory history;
    // Each start lies away from the previous end, so 300 jumps make 600 places.
    for (core::ByteNumber n = 1; n <= 300; ++n)
        history.jumped(n * 10, n * 10 + 5);
    EXPECT_EQ(history.size(), core::JumpHistory::kCapacity);
    int steps = 0;
    std::optional<core::ByteNumber> last;
    while (const auto place = history.back()) {
        last = place;
        ++steps;
    }
    // Walking back from the newest kept place reaches the oldest in one step fewer than kCapacity.
    EXPECT_EQ(steps, static_cast<int>(core::JumpHistory::kCapacity) - 1);
    EXPECT_GE(steps, 50);
    // The 50 newest jumps, n from 251 to 300, give the places 2510, 2515, up to 3005.
    EXPECT_EQ(last, 2510); // 100 places: the jumps from 2510 on
    history.clear();
    EXPECT_FALSE(history.back());
    EXPECT_FALSE(history.forward());
}

TEST(Bookmarks, ToggleAndTheNextAndPreviousInByteOrder) {
    core::Bookmarks marks;
    // toggle returns true when it adds a mark and false when it removes one, as the second toggle
    // of 900 does.
    EXPECT_TRUE(marks.toggle(4000));
    EXPECT_TRUE(marks.toggle(17));
    EXPECT_TRUE(marks.toggle(900));
    EXPECT_FALSE(marks.toggle(900));
    EXPECT_TRUE(marks.toggle(core::kMaxByteNumber));
    // next and previous look strictly past the given byte: next(17) skips 17, and previous(4001)
    // finds 4000.
    EXPECT_EQ(marks.next(1), 17);
    EXPECT_EQ(marks.next(17), 4000);
    EXPECT_EQ(marks.next(4000), core::kMaxByteNumber);
    EXPECT_FALSE(marks.next(core::kMaxByteNumber));
    EXPECT_EQ(marks.previous(4000), 17);
    EXPECT_EQ(marks.previous(4001), 4000);
    EXPECT_FALSE(marks.previous(17));
}

TEST(Bookmarks, StoredTextKeepsOnlyByteNumbersOfTheFile) {
    core::Bookmarks marks;
    for (const core::ByteNumber n : {4097, 1, 160})
        marks.toggle(n);
    // The marks are written in ascending order, one space apart, whatever order they were toggled
    // in.
    EXPECT_EQ(marks.toText(), QStringLiteral("1 160 4097"));
    // The second argument is the file's length: 4097 is kept at 4097 bytes and dropped at 4096.
    EXPECT_EQ(core::Bookmarks::fromText(marks.toText(), 4097).marks(), marks.marks());
    // Past the end of a shorter file, 0, offsets, words and blanks: skipped.
    EXPECT_EQ(core::Bookmarks::fromText(
                  QStringLiteral("  1 0 0x10 x 160  4097 -3 99999999999999999999"), 4096)
                  .toText(),
              QStringLiteral("1 160"));
    EXPECT_TRUE(core::Bookmarks::fromText({}, 100).empty());
}

} // namespace
