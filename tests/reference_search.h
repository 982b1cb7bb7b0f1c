#pragma once
// One plain reference for the search tests, written from the rules of the
// search rather than from the code's arithmetic: a byte-by-byte comparison at
// every position, and the result of a whole search run stated by byte numbers
// (where it starts, which occurrences count), with no windows or block walking.
#include "core/searchstate.h"
#include "engine/string_search.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace reference {

// Case folding as the rule lists it: A-Z/a-z, C0-DE/E0-FE but not D7/F7,
// 8A/9A, 8C/9C, 8E/9E and 9F/FF.
inline unsigned char fold(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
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

// Whether the pattern lies wholly within bytes 1..n of text from position p (from 1).
inline bool occursAt(const unsigned char* text, std::int64_t n, std::int64_t p,
                     const unsigned char* pat, std::int64_t m, bool ignoreCase) {
    if (m == 0 || p < 1 || p + m - 1 > n)
        return false;
    for (std::int64_t j = 0; j < m; ++j) {
        const unsigned char a = text[p - 1 + j], b = pat[j];
        if (ignoreCase ? fold(a) != fold(b) : a != b)
            return false;
    }
    return true;
}

using Bytes = std::vector<unsigned char>;

inline engine::ByteSpan span(const Bytes& b) {
    return {b.data(), b.size()};
}

// QInstr/QInstr2: the first occurrence that begins at or after start.
inline std::int32_t forward(std::int32_t start, const Bytes& text, const Bytes& pat,
                            bool ignoreCase) {
    const auto n = static_cast<std::int64_t>(text.size());
    for (std::int64_t p = std::max<std::int64_t>(start, 1); p <= n; ++p)
        if (occursAt(text.data(), n, p, pat.data(), static_cast<std::int64_t>(pat.size()),
                     ignoreCase))
            return static_cast<std::int32_t>(p);
    return 0;
}

// QInstrB/QInstrB2: the last occurrence that lies wholly within positions 1..start.
inline std::int32_t backward(std::int32_t start, const Bytes& text, const Bytes& pat,
                             bool ignoreCase) {
    const std::int64_t n = std::min<std::int64_t>(start, static_cast<std::int64_t>(text.size()));
    for (std::int64_t p = n; p >= 1; --p)
        if (occursAt(text.data(), n, p, pat.data(), static_cast<std::int64_t>(pat.size()),
                     ignoreCase))
            return static_cast<std::int32_t>(p);
    return 0;
}

// What a run leaves: how it ended, its SearchState, and the percentages the
// bar showed, in order.
struct RunOutcome {
    enum End { Found, EndOfData, Cancelled } end;
    SearchState state;
    std::vector<int> shown;
};

// A whole run of the block scanner by its rules. The file's blocks begin at
// byte numbers k * 160 + 1; a run starts at byte S:
//  - after a match at H: H + 1 downward, H - 1 upward;
//  - a new search: BlockStart downward, upward the last byte of its block or
//    of the file, whichever comes first.
// An occurrence counts where it lies wholly within the file and within the
// 260 bytes from the start of the block it begins in. Downward the run stops
// at the first one that begins at S or later, upward at the last one that
// begins at S or earlier; counting counts all of them. Every block from S's
// to the end is scanned unless the run stops or is cancelled before the block
// at cancelAt. After a match at the file's last byte or a block's last byte,
// downward goes on in the next block; after one at a block's first byte,
// upward goes on in the one before.
inline RunOutcome run(SearchState s, const QByteArray& file, std::int64_t cancelAt = 0) {
    constexpr std::int64_t kBlock = 160, kWindow = 260;
    const std::int64_t size = file.size();
    const bool up = s.SearchDirection == search::Direction::Up;
    const auto* text = reinterpret_cast<const unsigned char*>(file.constData());
    const auto* pat = reinterpret_cast<const unsigned char*>(s.SearchPattern.constData());
    const std::int64_t m = s.SearchPattern.size();
    const auto blockOf = [](std::int64_t byte) { return (byte - 1) / kBlock * kBlock + 1; };
    const auto counts = [&](std::int64_t p) {
        return occursAt(text, size, p, pat, m, !s.MatchCase) &&
               p + m - 1 <= blockOf(p) + kWindow - 1;
    };
    const auto percent = [&](std::int64_t block) {
        const std::int64_t pc = block * 100 / size;
        return static_cast<std::int16_t>(up ? 100 - pc : pc);
    };
    const std::int64_t hit = s.HitPosition;
    std::int64_t at; // S
    std::int64_t firstBlock;
    if (hit != 0) {
        at = up ? hit - 1 : hit + 1;
        // Past the file's last byte the next block is the one after the hit's;
        // before byte 1, the one before.
        if (up)
            firstBlock = at < 1 ? 1 - kBlock : blockOf(at);
        else
            firstBlock = hit >= size ? blockOf(hit) + kBlock : blockOf(at);
    } else {
        at = up ? std::min<std::int64_t>(s.BlockStart + kBlock - 1, size) : s.BlockStart;
        firstBlock = s.BlockStart;
    }
    const std::int64_t step = up ? -kBlock : kBlock;
    // The blocks this run scans: firstBlock, firstBlock + step, ... while in the file.
    std::int64_t endBlock = up ? 1 - kBlock : blockOf(std::max<std::int64_t>(size, 1)) + kBlock;
    if (firstBlock > size || firstBlock < 1)
        endBlock = firstBlock;
    const bool cancels = cancelAt != 0;
    const std::int64_t stopBlock = cancels ? cancelAt : endBlock;

    // The bar shows a block's percentage as the block comes up, when it
    // differs from the one shown last, and 100 at the end of the data.
    std::vector<int> shown;
    s.MatchFound = false;
    for (std::int64_t b = firstBlock; b != stopBlock; b += step) {
        if (const std::int16_t pc = percent(b); pc != s.LastPercent)
            shown.push_back(s.LastPercent = pc);
        const std::int64_t lo = std::max(b, up ? 1 : at);
        const std::int64_t hi = std::min({b + kBlock - 1, up ? at : size, size});
        if (s.CountMode) {
            for (std::int64_t p = lo; p <= hi; ++p)
                s.OccurrenceCount += counts(p) ? 1 : 0;
            continue;
        }
        for (std::int64_t i = 0; i <= hi - lo; ++i) {
            const std::int64_t p = up ? hi - i : lo + i;
            if (counts(p)) {
                s.MatchFound = true;
                s.HitPosition = p;
                s.BlockStart = b;
                return {RunOutcome::Found, s, shown};
            }
        }
    }
    if (firstBlock != stopBlock)
        s.HitPosition = up ? 1 : kBlock;
    s.BlockStart = stopBlock;
    if (cancels)
        return {RunOutcome::Cancelled, s, shown};
    shown.push_back(100);
    return {RunOutcome::EndOfData, s, shown};
}

// Makes the searches use one vector path while it lives; skips the test when
// the processor lacks the path.
class ForcedPath {
  public:
    explicit ForcedPath(engine::SimdPath path) : before_(engine::simdPath()) {
        supported_ = engine::useSimdPath(path);
    }
    ~ForcedPath() { (void)engine::useSimdPath(before_); }
    bool supported() const { return supported_; }

  private:
    engine::SimdPath before_;
    bool supported_ = false;
};

inline const char* pathName(engine::SimdPath path) {
    switch (path) {
    case engine::SimdPath::Portable:
        return "Portable";
    case engine::SimdPath::Sse2:
        return "Sse2";
    case engine::SimdPath::Avx2:
        return "Avx2";
    case engine::SimdPath::Avx512:
        return "Avx512";
    }
    return "?";
}

// The paths as test parameters, named after the path.
inline const auto kAllPaths = testing::Values(engine::SimdPath::Portable, engine::SimdPath::Sse2,
                                              engine::SimdPath::Avx2, engine::SimdPath::Avx512);
inline std::string pathParamName(const testing::TestParamInfo<engine::SimdPath>& info) {
    return pathName(info.param);
}

} // namespace reference

// Forces the test's path, or skips the test when this processor lacks it.
#define FORCE_PATH_OR_SKIP(path)                                                                   \
    reference::ForcedPath forcedPath_(path);                                                       \
    if (!forcedPath_.supported())                                                                  \
    GTEST_SKIP() << reference::pathName(path) << " is not available on this processor"
