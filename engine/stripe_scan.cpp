#include "engine/stripe_scan.h"

#include "engine/string_search.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace engine {

namespace {

ByteSpan span(const QByteArray& bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

// Products and sums of byte numbers that may pass 2^63 - 1 on the way.
__extension__ using Wide = __int128;

ByteNumber saturated(Wide v) {
    return static_cast<ByteNumber>(
        std::clamp<Wide>(v, std::numeric_limits<ByteNumber>::min(), kMaxByteNumber));
}

constexpr ByteNumber kBlock = kBlockBytes;
constexpr ByteNumber kWindow = 260; // a block and the longest pattern after it
// Bytes per read: 6,400 blocks and the 100 that the last window reaches past
// them. Reads of about the size of the processor's second-level cache cost
// least: the bytes are searched right after the read has put them.
constexpr ByteNumber kChunk = 6'400 * kBlock + 100;
// Starts searched between two looks at the cancel flag and at the other
// workers' matches: well under a millisecond even for a pattern that
// nearly matches everywhere.
constexpr ByteNumber kSlice = 64 * 1024;
constexpr ByteNumber kPage = 4096;

// One worker's read buffer. The bytes land at the same offset within a page
// as in the file: the kernel's copy out of the page cache can take half as
// long again when the destination lies a few bytes past the source's place
// in its page.
class Buffer {
  public:
    Buffer() : bytes_(static_cast<std::size_t>(kChunk + kPage)) {}

    // Reads bytes lo..hi (byte numbers); returns how many came, fewer when
    // the file has become shorter, or -1 with *error.
    ByteNumber fill(ByteReader& reader, ByteNumber lo, ByteNumber hi, QString* error) {
        const auto address =
            static_cast<ByteNumber>(reinterpret_cast<std::uintptr_t>(bytes_.data()) % kPage);
        start_ = static_cast<std::size_t>(((lo - 1) % kPage - address + kPage) % kPage);
        lo_ = lo;
        return reader.read(lo - 1, bytes_.data() + start_, hi - lo + 1, error);
    }
    // Bytes from..to as search text.
    [[nodiscard]] ByteSpan text(ByteNumber from, ByteNumber to) const {
        return {bytes_.data() + start_ + (from - lo_), static_cast<std::size_t>(to - from + 1)};
    }

  private:
    std::vector<unsigned char> bytes_;
    std::size_t start_ = 0;
    ByteNumber lo_ = 1;
};

// What a worker made of one piece of stripes.
struct PieceResult {
    enum Kind { Done, Match, Failed, Abandoned } kind = Done;
    ByteNumber count = 0;
    ByteNumber position = 0; // the match
    ByteNumber stripe = 0;   // the stripe of the match or failure
    QString error;
};

// Stripes first..end-1; a hole piece holds no data in any of its stripes'
// bytes, so it is worked out without reading.
struct Piece {
    ByteNumber first = 0;
    ByteNumber end = 0;
    bool hole = false;
};

class Run {
  public:
    Run(const ScanRequest& r, const std::atomic<bool>& cancel,
        const std::function<void(int)>& showPercent, int startPercent)
        : r_(r), cancel_(cancel), showPercent_(showPercent), size_(std::max<ByteNumber>(r.size, 0)),
          m_(r.pattern.size()), searchable_(m_ >= 1 && m_ <= kWindow),
          pattern_(reinterpret_cast<const unsigned char*>(r.pattern.constData()),
                   static_cast<std::size_t>(r.pattern.size())),
          search_(pattern_, r.matchCase, span(r.alternative), span(r.unitStarts)),
          lastPercent_(startPercent) {
        zeroPattern_ = searchable_ && std::all_of(pattern_.begin(), pattern_.end(),
                                                  [](unsigned char c) { return c == 0; });
        windowLimit_ = std::min<ByteNumber>(kBlock - 1, kWindow - m_);
        b0_ = r.blockStart;
        const int windowStart = firstWindowStart(r.up, b0_, r.hitPosition, size_);
        hitStart_ = r.hitPosition;
        if (b0_ >= 1 && b0_ <= size_) {
            blocks_ = r.up ? (b0_ - 1) / kBlock + 1 : (size_ - b0_) / kBlock + 1;
            start_ = b0_ + (windowStart - 1);
        }
        k_ = r.stripeBlocks > 0 ? r.stripeBlocks : kDefaultStripeBlocks;
        stripes_ = blocks_ / k_ + (blocks_ % k_ != 0 ? 1 : 0);
        best_ = stripes_;
        stop_.stripe = stripes_;
    }

    ScanOutcome run() {
        const int wanted = r_.workers > 0 ? r_.workers : hardwareWorkers();
        const auto workers = static_cast<int>(std::clamp<ByteNumber>(stripes_, 1, wanted));
        std::vector<std::unique_ptr<ByteReader>> readers;
        if (stripes_ > 0 && !cancel_.load()) {
            for (int w = 0; w < workers; ++w) {
                QString error;
                auto reader = r_.source ? r_.source->open(&error) : nullptr;
                if (!reader)
                    return outcome(ScanEnd::ReadFailed, 0, error);
                readers.push_back(std::move(reader));
            }
            std::vector<std::thread> threads;
            for (int w = 1; w < workers; ++w)
                threads.emplace_back([this, &readers, w] {
                    markScanThread();
                    work(*readers[w]);
                });
            work(*readers[0]);
            for (auto& t : threads)
                t.join();
        }

        if (stop_.stripe < stripes_ && frontier_ == stop_.stripe) {
            if (stop_.kind == PieceResult::Failed)
                return outcome(ScanEnd::ReadFailed, frontier_, stop_.error);
            showThrough(blockIndexOf(stop_.position));
            ScanOutcome o;
            o.end = ScanEnd::Found;
            o.blockStart = stop_.position - offsetInBlock(stop_.position);
            o.hitPosition = stop_.position;
            o.matchFound = true;
            o.count = passedCount_;
            o.lastPercent = lastPercent_;
            return o;
        }
        if (cancel_.load())
            return outcome(ScanEnd::Cancelled, frontier_);
        showThrough(blocks_ - 1);
        if (showPercent_)
            showPercent_(100);
        return outcome(ScanEnd::EndOfData, stripes_);
    }

  private:
    // The state a block scan leaves when it is about to scan stripe's first block.
    ScanOutcome outcome(ScanEnd end, ByteNumber stripe, const QString& error = {}) const {
        ScanOutcome o;
        o.end = end;
        const ByteNumber block = std::min(blocks_, stripe * k_);
        o.blockStart = blockAt(block);
        o.hitPosition = block == 0 ? hitStart_ : (r_.up ? 1 : kBlock);
        o.count = passedCount_;
        o.lastPercent = lastPercent_;
        o.error = error;
        return o;
    }

    // Block j of the run (0 is the first), by its first byte.
    [[nodiscard]] ByteNumber blockAt(ByteNumber j) const {
        return saturated(r_.up ? Wide(b0_) - Wide(j) * kBlock : Wide(b0_) + Wide(j) * kBlock);
    }
    // Where a byte lies in its block: 0 for the block's first byte.
    [[nodiscard]] ByteNumber offsetInBlock(ByteNumber p) const {
        return static_cast<ByteNumber>(((Wide(p) - b0_) % kBlock + kBlock) % kBlock);
    }
    [[nodiscard]] ByteNumber blockIndexOf(ByteNumber p) const {
        const Wide block = Wide(p) - offsetInBlock(p);
        return static_cast<ByteNumber>((r_.up ? Wide(b0_) - block : block - b0_) / kBlock);
    }
    [[nodiscard]] ByteNumber stripeOf(ByteNumber p) const {
        return std::min(stripes_, blockIndexOf(p) / k_);
    }
    // The byte numbers at which an occurrence may begin in a stripe.
    void starts(ByteNumber stripe, ByteNumber& lo, ByteNumber& hi) const {
        const ByteNumber j0 = stripe * k_;
        const ByteNumber j1 = std::min(blocks_, j0 + k_) - 1;
        if (!r_.up) {
            lo = stripe == 0 ? start_ : blockAt(j0);
            hi = saturated(std::min<Wide>(Wide(blockAt(j1)) + kBlock - 1, size_));
        } else {
            hi = stripe == 0 ? start_ : blockAt(j0) + kBlock - 1;
            lo = blockAt(j1);
        }
        // and the occurrence ends within the size
        hi = std::min(hi, size_ - m_ + 1);
    }

    // Occurrences count only where they lie wholly within their block's window.
    [[nodiscard]] bool inWindow(ByteNumber p) const { return offsetInBlock(p) <= windowLimit_; }
    [[nodiscard]] ByteNumber countInWindow(ByteNumber a, ByteNumber b) const {
        if (a > b)
            return 0;
        if (windowLimit_ >= kBlock - 1)
            return b - a + 1;
        // Positions up to x that lie in their window, counted from far below.
        const auto upTo = [&](ByteNumber x) {
            const Wide q = Wide(x) - b0_ + (Wide(kBlock) << 64);
            return q / kBlock * (windowLimit_ + 1) + std::min<Wide>(q % kBlock, windowLimit_) + 1;
        };
        return static_cast<ByteNumber>(upTo(b) - upTo(a - 1));
    }
    [[nodiscard]] ByteNumber firstInWindow(ByteNumber a, ByteNumber b) const {
        const ByteNumber r = offsetInBlock(a);
        const Wide p = r <= windowLimit_ ? Wide(a) : Wide(a) + (kBlock - r);
        return p <= b ? static_cast<ByteNumber>(p) : 0;
    }
    [[nodiscard]] ByteNumber lastInWindow(ByteNumber a, ByteNumber b) const {
        const ByteNumber r = offsetInBlock(b);
        const ByteNumber p = r <= windowLimit_ ? b : b - (r - windowLimit_);
        return p >= a ? p : 0;
    }

    [[nodiscard]] int percentAt(ByteNumber j) const {
        return blockPercent(blockAt(j), size_, r_.up);
    }
    // Shows every whole percentage that the blocks up to j (in the run's
    // order) reach, as a scan of one block after another shows them: each
    // one as its first block comes up.
    void showThrough(ByteNumber j) {
        if (j < 0 || size_ <= 0)
            return;
        const int upTo = percentAt(j);
        for (int q = lastPercent_ + 1; q <= upTo; ++q) {
            ByteNumber lo = 0, hi = j; // the first block that reaches q
            while (lo < hi) {
                const ByteNumber mid = lo + (hi - lo) / 2;
                if (percentAt(mid) >= q)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            if (percentAt(lo) != q)
                continue;
            lastPercent_ = q;
            if (showPercent_)
                showPercent_(q);
        }
    }

    [[nodiscard]] bool stopped(ByteNumber stripe) const {
        return cancel_.load(std::memory_order_relaxed) ||
               best_.load(std::memory_order_relaxed) < stripe;
    }

    // Deals the next piece: one stripe with data, or a run of stripes
    // whose bytes are all hole.
    bool deal(ByteReader& reader, Piece& piece) {
        std::lock_guard lock(mutex_);
        if (next_ >= stripes_ || next_ > best_.load())
            return false;
        const ByteNumber i = next_;
        piece = {i, i + 1, false};
        if (!searchable_) {
            piece = {i, stripes_, true};
        } else {
            ByteNumber lo, hi;
            starts(i, lo, hi);
            const ByteNumber textEnd = hi + (m_ - 1);
            if (hi < lo) {
                // no starts: nothing to find
            } else if (!r_.up && reader.nextData(lo - 1, textEnd) == textEnd) {
                const ByteNumber data = reader.nextData(lo - 1, size_); // its offset
                piece = {i, data >= size_ ? stripes_ : std::max(i + 1, stripeOf(data - (m_ - 2))),
                         true};
            } else if (r_.up && reader.dataEndBefore(lo - 1, textEnd) == lo - 1) {
                const ByteNumber data = reader.dataEndBefore(0, lo - 1);
                piece = {i, data < 1 ? stripes_ : std::max(i + 1, stripeOf(data)), true};
            }
        }
        next_ = piece.end;
        return true;
    }

    void work(ByteReader& reader) {
        Buffer buffer;
        Piece piece;
        while (!cancel_.load() && deal(reader, piece)) {
            PieceResult result = piece.hole ? holes(piece) : scan(piece.first, reader, buffer);
            finish(piece, std::move(result));
        }
    }

    void finish(const Piece& piece, PieceResult result) {
        std::lock_guard lock(mutex_);
        ByteNumber doneTo = piece.end;
        if (result.kind == PieceResult::Abandoned)
            return;
        if (result.kind != PieceResult::Done) {
            doneTo = result.stripe;
            if (result.stripe < stop_.stripe) {
                stop_ = std::move(result);
                best_.store(stop_.stripe);
            }
        }
        if (doneTo > piece.first)
            done_[piece.first] = {doneTo, result.kind == PieceResult::Done ? result.count : 0};
        const ByteNumber before = frontier_;
        for (auto it = done_.find(frontier_); it != done_.end(); it = done_.find(frontier_)) {
            passedCount_ += it->second.second;
            frontier_ = it->second.first;
            done_.erase(it);
        }
        if (frontier_ != before)
            showThrough(std::min(blocks_, frontier_ * k_) - 1);
    }

    // Stripes whose bytes are all zeros: only a pattern of zeros occurs,
    // at every start whose occurrence lies in its window.
    PieceResult holes(const Piece& piece) const {
        PieceResult result;
        if (!zeroPattern_)
            return result;
        ByteNumber lo, hi, unused;
        starts(r_.up ? piece.end - 1 : piece.first, lo, unused);
        starts(r_.up ? piece.first : piece.end - 1, unused, hi);
        if (r_.count) {
            result.count = countInWindow(lo, hi);
            return result;
        }
        const ByteNumber p = r_.up ? lastInWindow(lo, hi) : firstInWindow(lo, hi);
        if (p != 0)
            result = {PieceResult::Match, 0, p, stripeOf(p), {}};
        return result;
    }

    // One stripe with data, read in chunks; holes inside it are passed over.
    PieceResult scan(ByteNumber stripe, ByteReader& reader, Buffer& buffer) const {
        PieceResult result;
        ByteNumber lo, hi;
        starts(stripe, lo, hi);
        const auto found = [&](ByteNumber p) {
            return PieceResult{PieceResult::Match, 0, p, stripe, {}};
        };
        const PieceResult abandoned{PieceResult::Abandoned, 0, 0, stripe, {}};
        const auto failed = [&](QString error) {
            return PieceResult{PieceResult::Failed, 0, 0, stripe, std::move(error)};
        };
        if (!r_.up) {
            for (ByteNumber pos = lo; pos <= hi;) {
                if (stopped(stripe))
                    return abandoned;
                const ByteNumber textEnd = hi + (m_ - 1);
                const ByteNumber data = reader.nextData(pos - 1, textEnd); // its offset
                if (data - pos + 1 >= m_) { // starts pos..data+1-m lie wholly in a hole
                    const ByteNumber last = std::min(data + 1 - m_, hi);
                    if (zeroPattern_ && r_.count)
                        result.count += countInWindow(pos, last);
                    else if (zeroPattern_)
                        if (const ByteNumber p = firstInWindow(pos, last))
                            return found(p);
                    if (last == hi)
                        break;
                    pos = last + 1;
                    continue;
                }
                ByteNumber chunkEnd = pos + std::min(kChunk - 1, textEnd - pos);
                QString error;
                const ByteNumber got = buffer.fill(reader, pos, chunkEnd, &error);
                if (got < 0)
                    return failed(error);
                // A file that has become shorter is searched as far as it
                // goes; the run then fails there.
                const bool shorter = got < chunkEnd - pos + 1;
                chunkEnd = pos + (got - 1);
                const ByteNumber lastStart = chunkEnd - m_ + 1;
                // s is taken inside the loop: e + 1 would pass the largest
                // byte number once e reaches the file's last byte.
                for (ByteNumber e = pos - 1; e < lastStart;) {
                    if (stopped(stripe))
                        return abandoned;
                    const ByteNumber s = e + 1;
                    e = s + std::min(kSlice - 1, lastStart - s);
                    const ByteSpan text = buffer.text(s, e + (m_ - 1));
                    if (r_.count && windowLimit_ >= kBlock - 1) {
                        result.count += search_.count(1, text);
                        continue;
                    }
                    for (std::int32_t at = 1;;) {
                        const std::int32_t q = search_.forward(at, text);
                        if (q == 0)
                            break;
                        const ByteNumber p = s + (q - 1);
                        if (inWindow(p)) {
                            if (!r_.count)
                                return found(p);
                            ++result.count;
                        }
                        at = q + 1;
                    }
                }
                if (shorter)
                    return failed(kShorterThanExpected);
                if (lastStart >= hi)
                    break;
                pos = lastStart + 1;
            }
            return result;
        }
        for (ByteNumber pos = hi; pos >= lo;) {
            if (stopped(stripe))
                return abandoned;
            const ByteNumber top = pos + (m_ - 1);
            const ByteNumber data = reader.dataEndBefore(lo - 1, top); // last data byte
            if (top - data >= m_) { // starts data+1..pos lie wholly in a hole
                const ByteNumber first = std::max(data + 1, lo);
                if (zeroPattern_ && r_.count)
                    result.count += countInWindow(first, pos);
                else if (zeroPattern_)
                    if (const ByteNumber p = lastInWindow(first, pos))
                        return found(p);
                pos = first - 1;
                continue;
            }
            const ByteNumber chunkStart = std::max(lo, top - kChunk + 1);
            QString error;
            const ByteNumber got = buffer.fill(reader, chunkStart, top, &error);
            if (got < top - chunkStart + 1)
                return failed(got < 0 ? error : kShorterThanExpected);
            for (ByteNumber e = pos; e >= chunkStart; e -= kSlice) {
                if (stopped(stripe))
                    return abandoned;
                const ByteNumber s = std::max(chunkStart, e - kSlice + 1);
                const ByteSpan text = buffer.text(s, e + (m_ - 1));
                if (r_.count && windowLimit_ >= kBlock - 1) {
                    result.count += search_.count(1, text);
                    continue;
                }
                if (r_.count) {
                    for (std::int32_t at = 1;;) {
                        const std::int32_t q = search_.forward(at, text);
                        if (q == 0)
                            break;
                        result.count += inWindow(s + (q - 1)) ? 1 : 0;
                        at = q + 1;
                    }
                    continue;
                }
                for (auto end = static_cast<std::int32_t>(text.size());;) {
                    const std::int32_t q = search_.backward(end, text);
                    if (q == 0)
                        break;
                    const ByteNumber p = s + (q - 1);
                    if (inWindow(p))
                        return found(p);
                    end = static_cast<std::int32_t>(q + m_ - 2);
                }
            }
            pos = chunkStart - 1;
        }
        return result;
    }

    const ScanRequest& r_;
    const std::atomic<bool>& cancel_;
    const std::function<void(int)>& showPercent_;
    const ByteNumber size_;
    const ByteNumber m_;
    const bool searchable_;
    const ByteSpan pattern_;
    const PatternSearch search_; // prepared once, shared by the workers
    bool zeroPattern_ = false;
    ByteNumber windowLimit_ = 0; // the last place in a block where an occurrence may begin
    ByteNumber b0_ = 1;          // the run's first block
    ByteNumber hitStart_ = 0;
    ByteNumber start_ = 0;  // the first start searched (the last, upward)
    ByteNumber blocks_ = 0; // blocks in the run
    ByteNumber k_ = 1;      // blocks per stripe
    ByteNumber stripes_ = 0;

    std::mutex mutex_;
    ByteNumber next_ = 0;             // the next stripe to deal
    std::atomic<ByteNumber> best_{0}; // the nearest stripe with a match or a failure
    PieceResult stop_;                // that match or failure
    std::map<ByteNumber, std::pair<ByteNumber, ByteNumber>> done_; // stripes done past the frontier
    ByteNumber frontier_ = 0;                                      // every stripe before it is done
    ByteNumber passedCount_ = 0;                                   // their occurrences
    int lastPercent_;
};

} // namespace

int blockPercent(ByteNumber blockStart, ByteNumber size, bool up) {
    if (size <= 0)
        return 0;
    Wide percent = Wide(blockStart) * 100 / size;
    if (up)
        percent = 100 - percent;
    return static_cast<int>(std::clamp<Wide>(percent, 0, 100));
}

int advancePosition(bool up, ByteNumber& blockStart, ByteNumber hitPosition, ByteNumber size) {
    const auto a = static_cast<int>(hitPosition % kBlock); // the match's place, 0 for 160
    if (!up) {
        if (a > 0 && hitPosition < size)
            return a + 1;
        blockStart = saturated(Wide(blockStart) + kBlock);
        return 1;
    }
    if (a == 1) {
        blockStart = saturated(Wide(blockStart) - kBlock);
        return kBlock;
    }
    return (a <= 0 ? kBlock : a) - 1;
}

int firstWindowStart(bool up, ByteNumber& blockStart, ByteNumber hitPosition, ByteNumber size) {
    if (hitPosition != 0)
        return advancePosition(up, blockStart, hitPosition, size);
    if (!up)
        return 1;
    if (Wide(size) - blockStart < kBlock) {
        const auto rest = static_cast<int>(size % kBlock);
        return rest == 0 ? kBlock : rest;
    }
    return kBlock;
}

int hardwareWorkers() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The scan's threads run under SCHED_BATCH, the kernel's policy for work no
// one waits on key by key: a batch thread that starts or wakes never takes
// the processor from a running thread, while its share of processor time
// (its nice value) stays as it was. They also ask for time slices of 4 ms,
// longer than the kernel's default (at most 3 ms, by the number of
// processors): under the EEVDF scheduler (Linux 6.12 and later) a thread
// that wakes with a shorter slice than the running one's takes the processor
// at once, where otherwise it may wait for the kernel's next tick (4 ms at
// 250 Hz). So the window's thread, woken by a key, a click or a timer, runs
// while a worker keeps every core busy. Older kernels take the slice and
// ignore it. A thread the user runs under another policy keeps it; if the
// kernel refuses, the scan runs as before.
void markScanThread() {
#if defined(SYS_sched_getattr) && defined(SYS_sched_setattr)
    struct SchedAttr { // the kernel's struct sched_attr, first version
        std::uint32_t size;
        std::uint32_t policy;
        std::uint64_t flags;
        std::int32_t nice;
        std::uint32_t priority;
        std::uint64_t runtime;
        std::uint64_t deadline;
        std::uint64_t period;
    };
    constexpr std::uint64_t kSliceNs = 4'000'000;
    constexpr std::uint64_t kResetOnFork = 0x01;
    SchedAttr attr{};
    if (syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0) != 0 || attr.policy != SCHED_OTHER)
        return;
    attr.size = sizeof attr;
    attr.policy = SCHED_BATCH;
    attr.flags &= kResetOnFork;
    attr.runtime = kSliceNs;
    syscall(SYS_sched_setattr, 0, &attr, 0);
#endif
}

ScanOutcome scanStripes(const ScanRequest& request, const std::atomic<bool>& cancel,
                        const std::function<void(int)>& showPercent, int startPercent) {
    Run run(request, cancel, showPercent, startPercent);
    return run.run();
}

} // namespace engine
