// The four byte-string searches and the prepared search against the plain
// reference, on every vector path.
#include "engine/masked_search.h"
#include "engine/string_search.h"

#include "tests/reference_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using reference::Bytes;
using reference::fold;

engine::ByteSpan view(const Bytes& b) {
    return reference::span(b);
}

void expectAllStarts(const Bytes& text, const Bytes& pat) {
    const auto n = static_cast<std::int32_t>(text.size());
    for (std::int32_t start = -1; start <= n + 3; ++start) {
        SCOPED_TRACE(testing::Message() << "n=" << n << " m=" << pat.size() << " start=" << start);
        ASSERT_EQ(engine::QInstr(start, view(text), view(pat)),
                  reference::forward(start, text, pat, false));
        ASSERT_EQ(engine::QInstr2(start, view(text), view(pat)),
                  reference::forward(start, text, pat, true));
        ASSERT_EQ(engine::QInstrB(start, view(text), view(pat)),
                  reference::backward(start, text, pat, false));
        ASSERT_EQ(engine::QInstrB2(start, view(text), view(pat)),
                  reference::backward(start, text, pat, true));
    }
    // Counting from each start: every occurrence from there on.
    for (bool ignoreCase : {false, true}) {
        const engine::PatternSearch search(view(pat), !ignoreCase);
        std::int64_t expected = 0;
        for (std::int32_t start = n + 1; start >= -1; --start) {
            if (start >= 1 && reference::forward(start, text, pat, ignoreCase) == start)
                ++expected;
            ASSERT_EQ(search.count(start, view(text)), expected)
                << "n=" << n << " m=" << pat.size() << " start=" << start << " fold " << ignoreCase;
        }
    }
}

class StringSearchPath : public testing::TestWithParam<engine::SimdPath> {};

TEST_P(StringSearchPath, CaseFoldingOfEveryBytePair) {
    FORCE_PATH_OR_SKIP(GetParam());
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const Bytes text{static_cast<unsigned char>(a)}, pat{static_cast<unsigned char>(b)};
            const std::int32_t same = fold(text[0]) == fold(pat[0]) ? 1 : 0;
            ASSERT_EQ(engine::QInstr2(1, view(text), view(pat)), same) << a << " " << b;
            ASSERT_EQ(engine::QInstrB2(1, view(text), view(pat)), same) << a << " " << b;
            ASSERT_EQ(engine::QInstr(1, view(text), view(pat)), a == b ? 1 : 0);
        }
}

TEST_P(StringSearchPath, NamedCases) {
    FORCE_PATH_OR_SKIP(GetParam());
    const auto bytes = [](const char* s, std::size_t n) {
        return Bytes(reinterpret_cast<const unsigned char*>(s),
                     reinterpret_cast<const unsigned char*>(s) + n);
    };
    struct Case {
        Bytes text, pat;
        std::int32_t start;
        std::int32_t instr, instr2, instrB, instrB2;
    };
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
    for (const Case& c : cases) {
        EXPECT_EQ(engine::QInstr(c.start, view(c.text), view(c.pat)), c.instr);
        EXPECT_EQ(engine::QInstr2(c.start, view(c.text), view(c.pat)), c.instr2);
        EXPECT_EQ(engine::QInstrB(c.start, view(c.text), view(c.pat)), c.instrB);
        EXPECT_EQ(engine::QInstrB2(c.start, view(c.text), view(c.pat)), c.instrB2);
    }
}

// Random texts, short enough to try every start and long enough for the
// 64-byte steps and their tails; alphabets small enough for many matches.
TEST_P(StringSearchPath, AgreesWithReferenceOnRandomBytes) {
    FORCE_PATH_OR_SKIP(GetParam());
    std::mt19937 rng(20261213);
    const std::vector<Bytes> alphabets = {
        {'a', 'A', 'b'},
        {0x00, 0x01, 0xFF},
        {'x', 'X', 0xC9, 0xE9, 0x8A, 0x9A, 0xD7, 0xF7},
        {0x9F, 0xFF, 'y', 0x8C}, // the one pair that differs in two bits
        {},                      // all 256 values
    };
    for (int round = 0; round < 1500; ++round) {
        const Bytes& alpha = alphabets[static_cast<std::size_t>(round) % alphabets.size()];
        const auto pick = [&] {
            return alpha.empty() ? static_cast<unsigned char>(rng() & 0xFF)
                                 : alpha[rng() % alpha.size()];
        };
        const std::size_t n = rng() % (round % 5 == 0 ? 300 : 140);
        Bytes text(n);
        for (auto& c : text)
            c = pick();
        const std::size_t m = 1 + rng() % (round % 3 == 0 ? 12 : 4);
        Bytes pat(m);
        if (n >= m && rng() % 2 == 0) {
            // a piece of the text with its letters' case flipped at random
            const std::size_t at = rng() % (n - m + 1);
            for (std::size_t j = 0; j < m; ++j) {
                unsigned char c = text[at + j];
                if (rng() % 2 && fold(c) != c)
                    c = fold(c);
                pat[j] = c;
            }
        } else {
            for (auto& c : pat)
                c = pick();
        }
        expectAllStarts(text, pat);
        if (HasFatalFailure())
            return;
    }
}

TEST_P(StringSearchPath, FindsOnlyOccurrenceInLongText) {
    FORCE_PATH_OR_SKIP(GetParam());
    // Far from the start, so that the vector loops do the work.
    Bytes text(100000, 'a');
    const Bytes pat{'a', 'B', 'c', 0x00, 0xC9};
    const Bytes found{'A', 'b', 'C', 0x00, 0xE9};
    std::copy(found.begin(), found.end(), text.begin() + 77777);
    EXPECT_EQ(engine::QInstr(1, view(text), view(pat)), 0);
    EXPECT_EQ(engine::QInstr2(1, view(text), view(pat)), 77778);
    EXPECT_EQ(engine::QInstr2(77779, view(text), view(pat)), 0);
    EXPECT_EQ(engine::QInstrB2(100000, view(text), view(pat)), 77778);
    EXPECT_EQ(engine::QInstrB2(77778 + 3, view(text), view(pat)), 0);
    EXPECT_EQ(engine::QInstrB(100000, view(text), view(found)), 77778);
    EXPECT_EQ(engine::QInstr(2, view(text), view(found)), 77778);
    EXPECT_EQ(engine::PatternSearch(view(pat), false).count(1, view(text)), 1);
}

// A pattern whose bytes are all common, and one whose first byte is.
TEST_P(StringSearchPath, CommonFirstBytes) {
    FORCE_PATH_OR_SKIP(GetParam());
    Bytes text(5000, 0);
    const Bytes zeros{0, 0, 0, 'X'};
    for (std::size_t at : {0u, 63u, 130u, 2500u, 4996u})
        text[at + 3] = 'X';
    EXPECT_EQ(engine::QInstr(1, view(text), view(zeros)), 1);
    EXPECT_EQ(engine::QInstr(2, view(text), view(zeros)), 64);
    EXPECT_EQ(engine::QInstrB(5000, view(text), view(zeros)), 4997);
    EXPECT_EQ(engine::QInstrB(4999, view(text), view(zeros)), 2501);
    EXPECT_EQ(engine::PatternSearch(view(zeros), true).count(1, view(text)), 5);
    const Bytes blank(5000, 0);
    EXPECT_EQ(engine::PatternSearch(view(Bytes(3, 0)), true).count(1, view(blank)), 4998);
    EXPECT_EQ(engine::PatternSearch(view(Bytes(1, 0)), false).count(7, view(blank)), 4994);
}

// Patterns whose bytes each take either of two values, in units: random
// alternatives that are equal, one bit apart or further apart, random cuts
// into units, texts made of the values the pattern looks for.
TEST_P(StringSearchPath, AlternativesAgreeWithReference) {
    FORCE_PATH_OR_SKIP(GetParam());
    std::mt19937 rng(20261214);
    for (int round = 0; round < 1200; ++round) {
        const std::size_t m = 1 + rng() % (round % 3 == 0 ? 10 : 4);
        Bytes pat(m), alt(m), units(m);
        for (std::size_t j = 0; j < m; ++j) {
            pat[j] = static_cast<unsigned char>(rng() & 0xFF);
            switch (rng() % 3) {
            case 0:
                alt[j] = pat[j];
                break;
            case 1:
                alt[j] = static_cast<unsigned char>(pat[j] ^ (1u << (rng() % 8)));
                break;
            default:
                alt[j] = static_cast<unsigned char>(pat[j] ^ (0x81u + rng() % 0x7E));
            }
            units[j] = j == 0 || rng() % 3 == 0 ? 1 : 0;
        }
        const std::size_t n = rng() % (round % 5 == 0 ? 300 : 140);
        Bytes text(n);
        for (auto& c : text) {
            const std::size_t j = rng() % m;
            c = rng() % 8 == 0 ? static_cast<unsigned char>(rng() & 0xFF)
                               : (rng() % 2 ? pat[j] : alt[j]);
        }
        // Plant whole occurrences, each unit in one case or the other.
        for (int k = 0; n >= m && k < 3; ++k) {
            const std::size_t at = rng() % (n - m + 1);
            bool other = false;
            for (std::size_t j = 0; j < m; ++j) {
                if (units[j])
                    other = rng() % 2;
                text[at + j] = other ? alt[j] : pat[j];
            }
        }
        const engine::PatternSearch search(view(pat), false, view(alt), view(units));
        const auto count = static_cast<std::int32_t>(n);
        std::int64_t expected = 0;
        for (std::int32_t start = count + 2; start >= -1; --start) {
            SCOPED_TRACE(testing::Message() << "round " << round << " start " << start);
            ASSERT_EQ(search.forward(start, view(text)),
                      reference::forwardEither(start, text, pat, alt, units));
            ASSERT_EQ(search.backward(start, view(text)),
                      reference::backwardEither(start, text, pat, alt, units));
            if (start >= 1 && reference::forwardEither(start, text, pat, alt, units) == start)
                ++expected;
            ASSERT_EQ(search.count(start, view(text)), expected);
        }
    }
}

// Far into a long text, where the vector loops work: two cases of a
// character never mix into a third, and case that matters ignores the
// alternative.
TEST_P(StringSearchPath, AlternativeUnitsInLongText) {
    FORCE_PATH_OR_SKIP(GetParam());
    // U+0420 and U+0440 in UTF-8 (D0 A0, D1 80), then U+0400 (D0 80), their mix.
    const Bytes pat{0xD0, 0xA0}, alt{0xD1, 0x80}, units{1, 0}, mix{0xD0, 0x80};
    Bytes text(70000, 'a');
    std::copy(mix.begin(), mix.end(), text.begin() + 1000);
    std::copy(alt.begin(), alt.end(), text.begin() + 66666);
    const engine::PatternSearch search(view(pat), false, view(alt), view(units));
    EXPECT_EQ(search.forward(1, view(text)), 66667);
    EXPECT_EQ(search.backward(70000, view(text)), 66667);
    EXPECT_EQ(search.count(1, view(text)), 1);
    EXPECT_EQ(engine::PatternSearch(view(pat), true, view(alt), view(units)).forward(1, view(text)),
              0);
    // Without units every byte stands alone, and the mix is found too.
    EXPECT_EQ(engine::PatternSearch(view(pat), false, view(alt)).count(1, view(text)), 2);
}

// Patterns with wildcard bytes and nibbles against a byte-by-byte comparison
// at every start, forward, backward and counting: wildcards leading,
// trailing and inside, nibbles only, and a longest fixed run that occurs far
// more often than the whole pattern.
TEST_P(StringSearchPath, WildcardsAgreeWithReference) {
    FORCE_PATH_OR_SKIP(GetParam());
    std::mt19937 rng(30);
    const struct {
        Bytes pattern;
        Bytes mask;
    } shapes[] = {
        {{0x00, 'a', 'b'}, {0x00, 0xFF, 0xFF}},
        {{'a', 'b', 0x00, 0x00}, {0xFF, 0xFF, 0x00, 0x00}},
        {{'a', 0x00, 0x00, 'b', 'a'}, {0xFF, 0x00, 0x00, 0xFF, 0xFF}},
        {{0x60, 0x02, 'b'}, {0xF0, 0x0F, 0xFF}},
        {{0x60, 0x00, 0x02}, {0xF0, 0x00, 0x0F}}, // no whole byte fixed
        {{'a', 'a', 0x00, 0x00, 0x00, 'b'}, {0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF}},
    };
    const Bytes alphabet{'a', 'b', 'A', 0x62, 0x12, 0x00};
    for (int round = 0; round < 400; ++round) {
        const auto& shape = shapes[static_cast<std::size_t>(round) % std::size(shapes)];
        const engine::MaskedSearch search(view(shape.pattern), view(shape.mask), true);
        // Mostly 'a's: the fixed run "aa" occurs at nearly every start.
        const std::size_t n = rng() % (round % 4 == 0 ? 400 : 90);
        Bytes text(n);
        for (auto& c : text)
            c = round % 6 == 5 && rng() % 4 ? 'a' : alphabet[rng() % alphabet.size()];
        const auto size = static_cast<std::int64_t>(n);
        const auto m = static_cast<std::int64_t>(shape.pattern.size());
        const auto at = [&](std::int64_t p, std::int64_t within) {
            return reference::occursMaskedAt(text.data(), within, p, shape.pattern.data(),
                                             shape.mask.data(), m);
        };
        std::int64_t expectedCount = 0;
        for (auto start = static_cast<std::int32_t>(n) + 2; start >= -1; --start) {
            std::int32_t first = 0, last = 0;
            for (std::int64_t p = std::max(start, 1); p <= size && first == 0; ++p)
                first = at(p, size) ? static_cast<std::int32_t>(p) : 0;
            for (std::int64_t p = std::min<std::int64_t>(start, size); p >= 1 && last == 0; --p)
                last =
                    at(p, std::min<std::int64_t>(start, size)) ? static_cast<std::int32_t>(p) : 0;
            if (start >= 1 && at(start, size))
                ++expectedCount;
            SCOPED_TRACE(testing::Message() << "round " << round << " start " << start);
            ASSERT_EQ(search.forward(start, view(text)), first);
            ASSERT_EQ(search.backward(start, view(text)), last);
            ASSERT_EQ(search.count(start, view(text)), expectedCount);
        }
    }
}

// The run looked for is the first longest stretch of whole fixed bytes.
TEST(MaskedSearch, LooksForTheLongestFixedRun) {
    const struct {
        Bytes mask;
        std::size_t offset, length;
    } cases[] = {
        {{0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF}, 0, 2},
        {{0x00, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF}, 3, 3},
        {{0xF0, 0x0F}, 0, 0},
        {{}, 0, 2},
    };
    const Bytes pattern{1, 2, 0, 4, 5, 6, 7, 8};
    for (const auto& c : cases) {
        const Bytes pat(pattern.begin(), pattern.begin() + static_cast<std::ptrdiff_t>(
                                                               c.mask.empty() ? 2 : c.mask.size()));
        const engine::MaskedSearch search(view(pat), view(c.mask), true);
        EXPECT_EQ(search.runOffset(), c.offset);
        EXPECT_EQ(search.runLength(), c.length);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, StringSearchPath, reference::kAllPaths, reference::pathParamName);

} // namespace
