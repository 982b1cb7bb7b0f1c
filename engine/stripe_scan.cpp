#include "engine/stripe_scan.h"

#include "engine/scan_geometry.h"
#include "engine/stripe_order.h"
#include "engine/stripe_scanner.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace engine {

namespace {

// One run: its workers take stripes from the dealer, work each out with the
// stripe scanner and hand the result to the orderer, which keeps what a scan
// of one block after another has reached. The percentages the orderer finds
// due are shown after its lock is let go, under a lock of their own: whoever
// holds that one takes every percentage due so far, so that they are shown
// one at a time and in order, while the other workers go on with their
// stripes.
class Run {
  public:
    Run(const ScanRequest& r, const std::atomic<bool>& cancel,
        const std::function<void(int)>& showPercent, int startPercent)
        : r_(r), cancel_(cancel), showPercent_(showPercent), geometry_(r), scanner_(geometry_, r),
          dealer_(geometry_.stripes()), order_(geometry_, startPercent) {}

    ScanOutcome run() {
        const ByteNumber stripes = geometry_.stripes();
        const int wanted = r_.workers > 0 ? r_.workers : hardwareWorkers();
        const auto workers = static_cast<int>(std::clamp<ByteNumber>(stripes, 1, wanted));
        std::vector<std::unique_ptr<ByteReader>> readers;
        if (stripes > 0 && !cancel_.load()) {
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

        const ByteNumber frontier = order_.frontier();
        if (const PieceResult stop = order_.stop();
            stop.stripe < stripes && frontier == stop.stripe) {
            if (stop.kind == PieceResult::Failed) {
                reportAll();
                return outcome(ScanEnd::ReadFailed, frontier, stop.error);
            }
            order_.showThrough(geometry_.blockIndexOf(stop.position));
            reportAll();
            ScanOutcome o;
            o.end = ScanEnd::Found;
            o.blockStart = stop.position - geometry_.offsetInBlock(stop.position);
            o.hitPosition = stop.position;
            o.matchFound = true;
            o.count = order_.passedCount();
            o.lastPercent = order_.lastPercent();
            return o;
        }
        if (cancel_.load()) {
            reportAll();
            return outcome(ScanEnd::Cancelled, frontier);
        }
        order_.showThrough(geometry_.blocks() - 1);
        reportAll();
        if (showPercent_)
            showPercent_(100);
        return outcome(ScanEnd::EndOfData, stripes);
    }

  private:
    // The state a block scan leaves when it is about to scan stripe's first block.
    ScanOutcome outcome(ScanEnd end, ByteNumber stripe, const QString& error = {}) const {
        ScanOutcome o;
        o.end = end;
        o.blockStart = geometry_.blockStartBefore(stripe);
        o.hitPosition = geometry_.hitPositionBefore(stripe);
        o.count = order_.passedCount();
        o.lastPercent = order_.lastPercent();
        o.error = error;
        return o;
    }

    void work(ByteReader& reader) {
        ReadBuffer buffer;
        while (!cancel_.load()) {
            const std::optional<ByteNumber> stripe = dealer_.next();
            if (!stripe)
                return;
            const ByteNumber holeEnd = scanner_.holeRunEnd(*stripe, reader);
            if (holeEnd <= *stripe) {
                const auto stopped = [&] {
                    return cancel_.load(std::memory_order_relaxed) || dealer_.pastStop(*stripe);
                };
                finish({*stripe, *stripe + 1, false},
                       scanner_.scan(*stripe, reader, buffer, stopped));
                continue;
            }
            // The rest of the hole, as far as no other worker has it: one
            // piece with the stripe when it follows on.
            const Piece more = dealer_.takeHoleRun(*stripe, holeEnd);
            const bool joined = more.first == *stripe + 1;
            const Piece own{*stripe, joined ? more.end : *stripe + 1, true};
            finish(own, scanner_.holes(own));
            if (!joined && !more.empty())
                finish(more, scanner_.holes(more));
        }
    }

    void finish(const Piece& piece, PieceResult result) {
        if (const std::optional<ByteNumber> stop = order_.finish(piece, std::move(result)))
            dealer_.stopAt(*stop);
        report();
    }

    // Shows the percentages due, in order, one call at a time. A worker that
    // finds another showing them goes on with its stripes: the one showing
    // takes what is queued meanwhile too, and looks once more after letting
    // go, in case a percentage came in between.
    void report() {
        for (;;) {
            {
                const std::unique_lock lock(showMutex_, std::try_to_lock);
                if (!lock.owns_lock())
                    return;
                show();
            }
            if (!order_.hasShown())
                return;
        }
    }
    // Shows what is due; showMutex_ held.
    void show() {
        for (std::vector<int> due = order_.takeShown(); !due.empty(); due = order_.takeShown())
            for (const int percent : due)
                if (showPercent_)
                    showPercent_(percent);
        if (std::vector<ByteNumber> hits = order_.takeHits(); !hits.empty() && r_.onHits)
            r_.onHits(std::move(hits));
    }
    // The last percentages, once the workers have ended: shown whatever a
    // try above made of them.
    void reportAll() {
        const std::lock_guard lock(showMutex_);
        show();
    }

    const ScanRequest& r_;
    const std::atomic<bool>& cancel_;
    const std::function<void(int)>& showPercent_;
    const ScanGeometry geometry_;
    const StripeScanner scanner_;
    StripeDealer dealer_;
    ResultOrder order_;
    std::mutex showMutex_; // held by the thread that shows percentages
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
    const auto a = static_cast<int>(hitPosition % kBlockBytes); // the match's place, 0 for 160
    if (!up) {
        if (a > 0 && hitPosition < size)
            return a + 1;
        blockStart = saturated(Wide(blockStart) + kBlockBytes);
        return 1;
    }
    if (a == 1) {
        blockStart = saturated(Wide(blockStart) - kBlockBytes);
        return kBlockBytes;
    }
    return (a <= 0 ? kBlockBytes : a) - 1;
}

int firstWindowStart(bool up, ByteNumber& blockStart, ByteNumber hitPosition, ByteNumber size) {
    if (hitPosition != 0)
        return advancePosition(up, blockStart, hitPosition, size);
    if (!up)
        return 1;
    if (Wide(size) - blockStart < kBlockBytes) {
        const auto rest = static_cast<int>(size % kBlockBytes);
        return rest == 0 ? kBlockBytes : rest;
    }
    return kBlockBytes;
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
