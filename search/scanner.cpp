#include "search/scanner.h"
#include "search/scanner_steps.h"

#include "core/page.h"
#include "engine/string_search.h"
#include "platform/fileaccess.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <vector>

// The scan is defined block by block: blocks of 160 bytes from BlockStart, each
// searched through a window of its own 160 bytes and the 100 after them, a
// match belonging to the block where it begins. Searching 160 bytes at a time
// would cost a call per block, so the scanner reads about a MiB at once
// and searches a run of whole blocks in one call. Both give the same matches:
// downward the first occurrence that begins in the run at or after the start
// position, upward the last one that begins at or before it, in either case
// one that lies wholly within its block's window and within the file. The
// event loop gets its turn only between two such runs of blocks, so the
// SearchState seen there (BlockStart, HitPosition, OccurrenceCount) is exactly
// the state between two blocks.

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kBlock = PageSize; // blocks begin where pages do, at k * 160 + 1
constexpr std::int64_t kWindow = 260;     // a block and the longest pattern after it
// Blocks searched between two looks at the clock: 32,000 bytes take well under
// a millisecond even for a pattern that nearly matches everywhere.
constexpr std::int64_t kSegmentBlocks = 200;
// Blocks per read: 1,024,000 bytes plus the 100 that the last window reaches
// past them. Measured (bench/search_bench, BM_ReadSize) against reads of 64
// KiB to 2 MiB: fewer, larger reads cost less, up to about the size of the
// processor's second-level cache, where the bytes are searched right after
// the read has put them.
constexpr std::int64_t kChunkBlocks = 6400;
constexpr std::int64_t kChunkBytes = (kChunkBlocks - 1) * kBlock + kWindow;
// Scanning time after which the event loop gets a turn.
constexpr auto kYieldEvery = std::chrono::milliseconds(5);

// A run's position in 64 bits: after the last block of a file near 2^31-1
// bytes, BlockStart + 160 no longer fits in 32.
struct Cursor {
    std::int64_t blockStart;
    std::int32_t hit;
};

std::int32_t saturated(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

int advance(Cursor& c, bool up, std::int64_t size) {
    const std::int32_t a = c.hit % kBlock; // the match's place in its block, 0 for 160
    if (!up) {
        if (a > 0 && c.hit < size)
            return a + 1;
        c.blockStart += kBlock;
        return 1;
    }
    if (a == 1) {
        c.blockStart -= kBlock;
        return kBlock;
    }
    return (a == 0 ? kBlock : a) - 1;
}

int firstWindowStart(Cursor& c, bool up, std::int64_t size) {
    if (c.hit != 0)
        return advance(c, up, size);
    if (!up)
        return 1;
    if (size - c.blockStart < kBlock) {
        const int rest = static_cast<int>(size % kBlock);
        return rest == 0 ? kBlock : rest;
    }
    return kBlock;
}

void progress(SearchRun& state, std::int64_t blockStart, bool up, std::int64_t size,
              const std::function<void(int)>& showPercent) {
    if (size <= 0)
        return;
    std::int64_t percent = blockStart * 100 / size;
    if (up)
        percent = 100 - percent;
    const auto shown = static_cast<std::int16_t>(std::clamp<std::int64_t>(percent, 0, 100));
    if (shown == state.LastPercent)
        return;
    state.LastPercent = shown;
    if (showPercent)
        showPercent(shown);
}

// The file's bytes lo..hi (byte numbers) as read into one buffer.
class ReadBuffer {
  public:
    std::int64_t lo() const { return lo_; }
    std::int64_t hi() const { return hi_; }
    // Whether the window of the block at blockStart is all here: its bytes up
    // to the 260th or to the file's end, whichever comes first.
    bool holdsWindow(std::int64_t blockStart, std::int64_t size) const {
        return blockStart >= lo_ && std::min(blockStart + kWindow - 1, size) <= hi_;
    }
    // Reads the bytes lo..hi; fewer come when the file has become shorter.
    // They are placed at the same offset within a page as in the file: the
    // kernel's copy out of the page cache can take half as long again (seen
    // at 1.6 to 1.8 times on some processors) when the destination lies a
    // few bytes past the source's place in its page, and which direction of
    // scan met that depended on where the buffer happened to be allocated.
    bool fill(platform::ReadOnlyFile& file, std::int64_t lo, std::int64_t hi, QString* error) {
        const std::int64_t wanted = hi - lo + 1;
        if (static_cast<std::int64_t>(bytes_.size()) < wanted + kPage - 1)
            bytes_.resize(static_cast<std::size_t>(wanted + kPage - 1));
        const auto address =
            static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(bytes_.data()) % kPage);
        start_ = static_cast<std::size_t>(((lo - 1) % kPage - address + kPage) % kPage);
        const std::int64_t got =
            file.read(lo - 1, reinterpret_cast<char*>(bytes_.data() + start_), wanted, error);
        if (got < 0) {
            lo_ = 1;
            hi_ = 0;
            return false;
        }
        lo_ = lo;
        hi_ = lo + got - 1;
        return true;
    }
    // The bytes from..to as search text.
    engine::ByteSpan text(std::int64_t from, std::int64_t to) const {
        return {bytes_.data() + start_ + (from - lo_), static_cast<std::size_t>(to - from + 1)};
    }

  private:
    static constexpr std::int64_t kPage = 4096;
    std::vector<unsigned char> bytes_;
    std::size_t start_ = 0; // where byte lo is
    std::int64_t lo_ = 1;
    std::int64_t hi_ = 0;
};

// One run of consecutive blocks, all of whose windows are in the buffer.
struct Segment {
    std::int64_t first;  // the block scanned first (the top one when upward)
    std::int64_t last;   // the block scanned last
    std::int64_t origin; // the lowest of the blocks' starts, for the block of a position
};

struct Found {
    bool any = false;
    std::int64_t position = 0;
    std::int64_t count = 0;
};

class Scan {
  public:
    // The criteria are taken once: they stay fixed for the whole run.
    Scan(const SearchCriteria& criteria, SearchRun& state, std::int64_t size,
         const ScanHooks& hooks)
        : state_(state), size_(size), hooks_(hooks),
          up_(criteria.SearchDirection == search::Direction::Up), matchCase_(criteria.MatchCase),
          count_(criteria.CountMode), patternBytes_(criteria.SearchPattern),
          pattern_(reinterpret_cast<const unsigned char*>(patternBytes_.constData()),
                   static_cast<std::size_t>(patternBytes_.size())),
          m_(static_cast<std::int64_t>(pattern_.size())),
          search_(patternSearchFor(criteria, pattern_)), cursor_{state.BlockStart,
                                                                 state.HitPosition} {}

    ScanResult run(const QString& path) {
        state_.MatchFound = false;
        windowStart_ = firstWindowStart(cursor_, up_, size_);
        QString error;
        if (!file_.open(path, &error))
            return leave(ScanEnd::ReadFailed, error);

        bool turnDue = true; // the event loop gets a turn before the first block too
        Clock::time_point since;
        for (;;) {
            const bool pastEnd = cursor_.blockStart > size_ || cursor_.blockStart < 1;
            // A turn also before the end of the data is taken as reached, so
            // that a Cancel or E&XIT clicked during the last blocks is seen.
            if (turnDue || pastEnd || Clock::now() - since >= kYieldEvery) {
                store();
                if (hooks_.yield)
                    hooks_.yield();
                since = Clock::now();
                turnDue = false;
                if (state_.CancelRequested)
                    return leave(ScanEnd::Cancelled);
            }
            if (pastEnd) {
                if (hooks_.showPercent)
                    hooks_.showPercent(100);
                return leave(ScanEnd::EndOfData);
            }
            if (!buffer_.holdsWindow(cursor_.blockStart, size_)) {
                if (!refill(&error))
                    return leave(ScanEnd::ReadFailed, error);
                if (!buffer_.holdsWindow(cursor_.blockStart, size_))
                    return leave(ScanEnd::ReadFailed, platform::kShorterThanSelected);
            }
            const Segment seg = segment();
            progress(state_, seg.first, up_, size_, hooks_.showPercent);
            const Found found = search(seg);
            if (count_) {
                state_.OccurrenceCount = saturated(state_.OccurrenceCount + found.count);
            } else if (found.any) {
                cursor_.blockStart = seg.origin + (found.position - seg.origin) / kBlock * kBlock;
                cursor_.hit = static_cast<std::int32_t>(found.position);
                progress(state_, cursor_.blockStart, up_, size_, hooks_.showPercent);
                state_.MatchFound = true;
                return leave(ScanEnd::Found);
            }
            // No match in these blocks: go on from the next one's first
            // position (down) or its last (up), as after each block.
            cursor_.blockStart = seg.last;
            cursor_.hit = up_ ? 1 : kBlock;
            windowStart_ = advance(cursor_, up_, size_);
        }
    }

  private:
    void store() {
        state_.BlockStart = saturated(cursor_.blockStart);
        state_.HitPosition = cursor_.hit;
    }

    ScanResult leave(ScanEnd end, const QString& error = {}) {
        store();
        file_.close();
        return {end, error};
    }

    // Reads the windows of the blocks from BlockStart on in the direction of the scan.
    bool refill(QString* error) {
        const std::int64_t b = cursor_.blockStart;
        if (!up_)
            return buffer_.fill(file_, b, std::min(b + kChunkBytes - 1, size_), error);
        const std::int64_t below = std::min(kChunkBlocks - 1, (b - 1) / kBlock);
        return buffer_.fill(file_, b - below * kBlock, std::min(b + kWindow - 1, size_), error);
    }

    // The blocks from BlockStart on whose windows are in the buffer, at most
    // kSegmentBlocks, and all showing the same whole percentage: the bar
    // shows each percentage as its first block comes up, on small files too.
    Segment segment() const {
        const std::int64_t b = cursor_.blockStart;
        std::int64_t more; // blocks after the first one
        if (up_) {
            more = (b - std::max<std::int64_t>(buffer_.lo(), 1)) / kBlock;
        } else {
            // The last block whose window the buffer holds whole.
            const std::int64_t lastStart =
                buffer_.hi() >= size_ ? size_ : buffer_.hi() - kWindow + 1;
            more = (lastStart - b) / kBlock;
        }
        more = std::clamp<std::int64_t>(more, 0, std::min(kSegmentBlocks, samePercentBlocks()) - 1);
        const std::int64_t last = up_ ? b - more * kBlock : b + more * kBlock;
        return {b, last, std::min(b, last)};
    }

    // How many blocks from BlockStart on, in the direction of the scan, show
    // the same whole percentage (blockStart * 100 / size) as BlockStart: the
    // next threshold is worked out once, not compared at every block.
    std::int64_t samePercentBlocks() const {
        const std::int64_t b100 = cursor_.blockStart * 100;
        const std::int64_t passed = b100 / size_;
        constexpr std::int64_t kStep = kBlock * 100;
        if (up_) // down to the blocks whose b * 100 is still at least passed * size
            return (b100 - passed * size_) / kStep + 1;
        // up to the blocks whose b * 100 is still below (passed + 1) * size
        return ((passed + 1) * size_ - b100 - 1) / kStep + 1;
    }

    // Whether an occurrence that begins at this byte lies wholly within the
    // window of its block (always so for a pattern of up to 101 bytes).
    bool inWindow(const Segment& seg, std::int64_t position) const {
        const std::int64_t block = seg.origin + (position - seg.origin) / kBlock * kBlock;
        return position + m_ - 1 <= block + kWindow - 1;
    }

    Found search(const Segment& seg) const {
        Found found;
        if (m_ < 1 || m_ > kWindow)
            return found; // no window can hold such a pattern
        const std::int64_t low = std::min(seg.first, seg.last);
        const std::int64_t high = std::max(seg.first, seg.last);
        // Occurrences may begin at byte numbers from..to, and must end by the
        // buffer's last byte, which is never past the file's end.
        std::int64_t from = up_ ? low : seg.first + windowStart_ - 1;
        std::int64_t to = std::min(up_ ? seg.first + windowStart_ - 1 : high + kBlock - 1, size_);
        if (from > to)
            return found;
        const std::int64_t textEnd = std::min(to + m_ - 1, buffer_.hi());
        const engine::ByteSpan text = buffer_.text(low, textEnd);

        if (count_ || !up_) {
            auto at = static_cast<std::int32_t>(from - low + 1);
            if (count_ && m_ <= kWindow - kBlock + 1) // every occurrence lies in its window
                return {false, 0, search_.count(at, text)};
            for (;;) {
                const std::int32_t p = search_.forward(at, text);
                if (p == 0)
                    break;
                const std::int64_t position = low + p - 1;
                if (inWindow(seg, position)) {
                    if (!count_)
                        return {true, position, 0};
                    ++found.count;
                }
                at = p + 1;
            }
            return found;
        }

        auto end = static_cast<std::int32_t>(to - low + m_); // occurrences ending by here
        for (;;) {
            const std::int32_t p = search_.backward(end, text);
            if (p == 0)
                return found;
            const std::int64_t position = low + p - 1;
            if (inWindow(seg, position))
                return {true, position, 0};
            end = static_cast<std::int32_t>(p + m_ - 2);
        }
    }

    SearchRun& state_;
    const std::int64_t size_;
    const ScanHooks& hooks_;
    const bool up_;
    const bool matchCase_;
    const bool count_;
    const QByteArray patternBytes_;
    const engine::ByteSpan pattern_;
    const std::int64_t m_;
    const engine::PatternSearch search_; // prepared once for the whole run
    Cursor cursor_;
    int windowStart_ = 1;
    platform::ReadOnlyFile file_;
    ReadBuffer buffer_;
};

} // namespace

ScanResult ScanFile(const SearchCriteria& criteria, SearchRun& run, const QString& path,
                    std::int32_t size, const ScanHooks& hooks) {
    Scan scan(criteria, run, std::max<std::int32_t>(size, 0), hooks);
    return scan.run(path);
}

int FirstWindowStart(search::Direction direction, SearchRun& run, std::int32_t size) {
    Cursor c{run.BlockStart, run.HitPosition};
    const int windowStart = firstWindowStart(c, direction == search::Direction::Up, size);
    run.BlockStart = saturated(c.blockStart);
    return windowStart;
}

int AdvancePosition(search::Direction direction, SearchRun& run, std::int32_t size) {
    Cursor c{run.BlockStart, run.HitPosition};
    const int windowStart = advance(c, direction == search::Direction::Up, size);
    run.BlockStart = saturated(c.blockStart);
    return windowStart;
}

void UpdateProgress(search::Direction direction, SearchRun& run, std::int32_t size,
                    const std::function<void(int)>& showPercent) {
    progress(run, run.BlockStart, direction == search::Direction::Up, size, showPercent);
}

QString endOfDataMessage(const SearchCriteria& criteria, const SearchRun& run) {
    QString text = criteria.SearchDirection == search::Direction::Up
                       ? QStringLiteral("Top of data reached.")
                       : QStringLiteral("Bottom of data reached.");
    if (criteria.CountMode)
        text += QStringLiteral(" Count = ") + QString::number(run.OccurrenceCount);
    return text;
}
