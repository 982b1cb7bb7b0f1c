// The four byte-string searches against plain reference searches.
#include "platform/string_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Folds in one direction only: a capital maps to its lower partner by adding 0x20 (for example 'A'
// 0x41 to 'a' 0x61, 0xC9 to 0xE9), and a lower letter maps to itself. Two bytes therefore match
// without case exactly when their folded values are equal. The four listed bytes pair up outside
// those runs.
unsigned char refFold(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

// Zero-based i. The caller must keep i + pat.size() within text.size(), because no bound is
// checked here.
bool matchesAt(const Bytes& text, std::size_t i, const Bytes& pat, bool fold) {
    for (std::size_t j = 0; j < pat.size(); ++j) {
        const unsigned char a = text[i + j], b = pat[j];
        if (fold ? refFold(a) != refFold(b) : a != b)
            return false;
    }
    return true;
}

// Returns the 1-based position of the first match that starts at or after start, or 0 if there is
// none. A start below 1 counts as 1. The last start tried is n - m + 1; for example n=4, m=2,
// start=3 checks only text[2..3]. Working in 64 bits keeps i + m from overflowing near the int32
// limits.
std::int32_t refForward(std::int32_t start, const Bytes& text, const Bytes& pat, bool fold) {
    const auto n = static_cast<std::int64_t>(text.size());
    const auto m = static_cast<std::int64_t>(pat.size());
    if (m == 0)
        return 0;
    for (std::int64_t i = std::max<std::int64_t>(start, 1); i + m - 1 <= n; ++i)
        if (matchesAt(text, static_cast<std::size_t>(i - 1), pat, fold))
            return static_cast<std::int32_t>(i);
    return 0;
}

// Returns the last match that ends at or before start, with start clamped to n, or 0. The first
// position tried is min(start, n) - m + 1. With "xABCx", "abc" and start 4 that is 2, a match when
// folding; with start 3 it is 1, and "xAB" fails, so the result is 0.
std::int32_t refBackward(std::int32_t start, const Bytes& text, const Bytes& pat, bool fold) {
    const auto n = static_cast<std::int64_t>(text.size());
    const auto m = static_cast<std::int64_t>(pat.size());
    if (m == 0 || start < 1)
        return 0;
    for (std::int64_t i = std::min<std::int64_t>(start, n) - m + 1; i >= 1; --i)
        if (matchesAt(text, static_cast<std::size_t>(i - 1), pat, fold))
            return static_cast<std::int32_t>(i);
    return 0;
}

platform::ByteView view(const Bytes& b) {
    return {b.data(), b.size()};
}

// Starts run from -1 to n + 3, so zero, negative and past-the-end starts are compared as well. The
// four calls are forward exact, forward folded, backward exact and backward folded.
void expectAllStarts(const Bytes& text, const Bytes& pat) {
    const auto n = static_cast<std::int32_t>(text.size());
    for (std::int32_t start = -1; start <= n + 3; ++start) {
        SCOPED_TRACE(testing::Message() << "n=" << n << " m=" << pat.size() << " start=" << start);
        ASSERT_EQ(platform::QInstr(start, view(text), view(pat)),
                  refForward(start, text, pat, false));
        ASSERT_EQ(platform::QInstr2(start, view(text), view(pat)),
                  refForward(start, text, pat, true));
        ASSERT_EQ(platform::QInstrB(start, view(text), view(pat)),
                  refBackward(start, text, pat, false));
        ASSERT_EQ(platform::QInstrB2(start, view(text), view(pat)),
                  refBackward(start, text, pat, true));
    }
}

// Each of the 65536 single-byte pairs, with start 1.
TEST(StringSearch, CaseFoldingOfEveryBytePair) {
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const Bytes text{static_cast<unsigned char>(a)}, pat{static_cast<unsigned char>(b)};
            const std::int32_t same = refFold(text[0]) == refFold(pat[0]) ? 1 : 0;
            ASSERT_EQ(platform::QInstr2(1, view(text), view(pat)), same) << a << " " << b;
            ASSERT_EQ(platform::QInstrB2(1, view(text), view(pat)), same) << a << " " << b;
            ASSERT_EQ(platform::QInstr(1, view(text), view(pat)), a == b ? 1 : 0);
        }
}

TEST(StringSearch, NamedCases) {
    // The length is given explicitly, so embedded zero bytes are kept rather than ending the
    // string.
    const auto bytes = [](const char* s, std::size_t n) {
        return Bytes(reinterpret_cast<const unsigned char*>(s),
                     reinterpret_cast<const unsigned char*>(s) + n);
    };
    struct Case {
        Bytes text, pat;
        std::int32_t start;
        std::int32_t instr, instr2, instrB, instrB2;
    };
    // In {"a\0b\0", "b\0", start 4}, forward finds nothing because the only match starts at 3,
    // before 4. Backward accepts it because it ends at 4.
    const Case cases[] = {
        // the byte 0 is an ordinary byte
        {bytes("a\0b\0", 4), bytes("\0", 1), 1, 2, 2, 0, 0},
        {bytes("a\0b\0", 4), bytes("\0", 1), 4, 4, 4, 4, 4},
        {bytes("a\0b\0", 4), bytes("b\0", 2), 3, 3, 3, 0, 0},
        {bytes("a\0b\0", 4), bytes("b\0", 2), 4, 0, 0, 3, 3},
        // start beyond the text
        {bytes("abc", 3), bytes("c", 1), 4, 0, 0, 3, 3},
        // upward: the occurrence must end by start
        {bytes("xABCx", 5), bytes("abc", 3), 3, 0, 0, 0, 0},
        {bytes("xABCx", 5), bytes("abc", 3), 4, 0, 0, 0, 2},
        {bytes("xabcx", 5), bytes("abc", 3), 4, 0, 0, 2, 2},
        // the multiplication and division signs are no letter pair
        {bytes("\xD7", 1), bytes("\xF7", 1), 1, 0, 0, 0, 0},
        {bytes("\xC0\x8A\x9F", 3), bytes("\xE0\x9A\xFF", 3), 1, 0, 1, 0, 0},
        {bytes("\xC0\x8A\x9F", 3), bytes("\xE0\x9A\xFF", 3), 3, 0, 0, 0, 1},
        // an empty pattern occurs nowhere
        {bytes("abc", 3), Bytes{}, 1, 0, 0, 0, 0},
    };
    // EXPECT rather than ASSERT, so every failing case is reported.
    for (const Case& c : cases) {
        EXPECT_EQ(platform::QInstr(c.start, view(c.text), view(c.pat)), c.instr);
        EXPECT_EQ(platform::QInstr2(c.start, view(c.text), view(c.pat)), c.instr2);
        EXPECT_EQ(platform::QInstrB(c.start, view(c.text), view(c.pat)), c.instrB);
        EXPECT_EQ(platform::QInstrB2(c.start, view(c.text), view(c.pat)), c.instrB2);
    }
}

// Random texts, short enough to try every start and long enough for the
// 16-byte steps and their tails; alphabets small enough for many matches.
TEST(StringSearch, AgreesWithReferenceOnRandomBytes) {
    // A fixed seed makes every run draw the same texts.
    std::mt19937 rng(20261213);
    // The third set mixes letters, their folding partners and the unpaired 0xD7/0xF7.
    const std::vector<Bytes> alphabets = {
        {'a', 'A', 'b'},
        {0x00, 0x01, 0xFF},
        {'x', 'X', 0xC9, 0xE9, 0x8A, 0x9A, 0xD7, 0xF7},
        {}, // all 256 values
    };
    for (int round = 0; round < 3000; ++round) {
        const Bytes& alpha = alphabets[static_cast<std::size_t>(round) % alphabets.size()];
        const auto pick = [&] {
            return alpha.empty() ? static_cast<unsigned char>(rng() & 0xFF)
                                 : alpha[rng() % alpha.size()];
        };
        // n ranges over 0 to 69, so the text may be empty.
        const std::size_t n = rng() % 70;
        Bytes text(n);
        for (auto& c : text)
            c = pick();
        // m ranges over 1 to 5, so the pattern is never empty.
        const std::size_t m = 1 + rng() % 5;
        Bytes pat(m);
        if (n >= m && rng() % 2 == 0) {
            // a piece of the text with its letters' case flipped at random
            const std::size_t at = rng() % (n - m + 1);
            for (std::size_t j = 0; j < m; ++j) {
                unsigned char c = text[at + j];
                // Only a byte with a lower partner changes. The folded match stays, but the exact
                // match may break.
                if (rng() % 2 && refFold(c) != c)
                    c = refFold(c);
                pat[j] = c;
            }
        } else {
            for (auto& c : pat)
                c = pick();
        }
        expectAllStarts(text, pat);
        // ASSERT inside the helper returns only from the helper, so the first failing round ends
        // the test here.
        if (HasFatalFailure())
            return;
    }
}

TEST(StringSearch, FindsOnlyOccurrenceInLongText) {
    // Far from the start, so that the vector loops do the work.
    Bytes text(100000, 'a');
    // It differs from found only in letter case, so the exact forward search finds nothing.
    const Bytes pat{'a', 'B', 'c', 0x00, 0xC9};
    const Bytes found{'A', 'b', 'C', 0x00, 0xE9};
    // Zero-based offset 77777 is 1-based position 77778, and the match spans 77778 to 77782.
    std::copy(found.begin(), found.end(), text.begin() + 77777);
    EXPECT_EQ(platform::QInstr(1, view(text), view(pat)), 0);
    EXPECT_EQ(platform::QInstr2(1, view(text), view(pat)), 77778);
    // This start is past the match's first byte.
    EXPECT_EQ(platform::QInstr2(77779, view(text), view(pat)), 0);
    EXPECT_EQ(platform::QInstrB2(100000, view(text), view(pat)), 77778);
    // 77781 is one before the match's last byte, so no occurrence ends by it.
    EXPECT_EQ(platform::QInstrB2(77778 + 3, view(text), view(pat)), 0);
    EXPECT_EQ(platform::QInstrB(100000, view(text), view(found)), 77778);
    EXPECT_EQ(platform::QInstr(2, view(text), view(found)), 77778);
}

} // namespace
