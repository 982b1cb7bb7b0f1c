#pragma once
// The result of a whole search run stated by byte numbers (where it starts,
// which occurrences count), with no windows or block walking, for the
// scanner's tests.
#include "core/searchstate.h"
#include "tests/reference_search.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace reference {

// What a run leaves: how it ended, its SearchState, and the percentages the
// bar showed, in order.
struct RunOutcome {
    enum End { Found, EndOfData, Cancelled } end;
    core::SearchState state;
    std::vector<int> shown;
    std::vector<std::int64_t> listed; // a count's occurrences, in the run's order
};

// A whole run of the block scanner by its rules. The file's blocks begin at
// byte numbers k * 160 + 1; a run starts at byte S:
//  - after a match at H: H + 1 downward, H - 1 upward;
//  - a new search: BlockStart downward, upward the last byte of its block or
//    of the file, whichever comes first.
// An occurrence counts where it lies wholly within the file and within the
// 260 bytes from the start of the block it begins in (with a mask, each
// pattern byte compared only in its bits); a text in UTF-16 counts
// only where it begins at an odd byte number (1, 3, 5, ...). Downward the run stops
// at the first one that begins at S or later, upward at the last one that
// begins at S or earlier; counting counts all of them. Every block from S's
// to the end is scanned unless the run stops or is cancelled before the block
// at cancelAt. After a match at the file's last byte or a block's last byte,
// downward goes on in the next block; after one at a block's first byte,
// upward goes on in the one before.
inline RunOutcome run(core::SearchState s, const QByteArray& file, std::int64_t cancelAt = 0) {
    constexpr std::int64_t kBlock = 160, kWindow = 260;
    const std::int64_t size = file.size();
    const bool up = s.SearchDirection == core::Direction::Up;
    const auto* text = reinterpret_cast<const unsigned char*>(file.constData());
    const auto* pat = reinterpret_cast<const unsigned char*>(s.SearchPattern.constData());
    const std::int64_t m = s.SearchPattern.size();
    const auto blockOf = [](std::int64_t byte) { return (byte - 1) / kBlock * kBlock + 1; };
    const bool utf16 =
        s.SearchMode == core::Mode::Text && (s.searchEncoding == engine::TextEncoding::Utf16LE ||
                                             s.searchEncoding == engine::TextEncoding::Utf16BE);
    const auto* mask = s.searchMask.isEmpty()
                           ? nullptr
                           : reinterpret_cast<const unsigned char*>(s.searchMask.constData());
    const auto counts = [&](std::int64_t p) {
        return (mask ? occursMaskedAt(text, size, p, pat, mask, m)
                     : occursAt(text, size, p, pat, m, !s.MatchCase)) &&
               p + m - 1 <= blockOf(p) + kWindow - 1 && (!utf16 || p % 2 == 1);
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
    std::vector<std::int64_t> listed;
    s.MatchFound = false;
    for (std::int64_t b = firstBlock; b != stopBlock; b += step) {
        if (const std::int16_t pc = percent(b); pc != s.LastPercent)
            shown.push_back(s.LastPercent = pc);
        const std::int64_t lo = std::max(b, up ? 1 : at);
        const std::int64_t hi = std::min({b + kBlock - 1, up ? at : size, size});
        if (s.CountMode || s.listMode) {
            for (std::int64_t i = 0; i <= hi - lo; ++i) {
                const std::int64_t p = up ? hi - i : lo + i;
                if (counts(p)) {
                    ++s.OccurrenceCount;
                    listed.push_back(p);
                }
            }
            continue;
        }
        for (std::int64_t i = 0; i <= hi - lo; ++i) {
            const std::int64_t p = up ? hi - i : lo + i;
            if (counts(p)) {
                s.MatchFound = true;
                s.HitPosition = p;
                s.BlockStart = b;
                return {RunOutcome::Found, s, shown, {}};
            }
        }
    }
    if (firstBlock != stopBlock)
        s.HitPosition = up ? 1 : kBlock;
    s.BlockStart = stopBlock;
    if (cancels)
        return {RunOutcome::Cancelled, s, shown, listed};
    shown.push_back(100);
    return {RunOutcome::EndOfData, s, shown, listed};
}

} // namespace reference
