#pragma once
#include "engine/byte_source.h"
#include "engine/bytenumber.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// The block scan of one run, on several threads. The bytes are numbered from
// 1 and taken in blocks of 160 from the run's first block; each block is
// searched through a window of its own 160 bytes and the 100 after them, an
// occurrence belonging to the block where it begins. The blocks are dealt
// out in stripes of a few MiB, in the direction of the run, to as many
// workers as the processor has threads. Each stripe reads its own bytes and
// the pattern's length - 1 after them; counts are summed, and the run stops
// at the first match of the nearest stripe that has one. The outcome is the
// one a scan of one block after another gives, whatever the workers' order.
// Its pieces, each readable and tested alone: engine/scan_geometry.h (the
// blocks, the stripes' starts and the window rule), engine/stripe_order.h
// (dealing the stripes and putting the results in order) and
// engine/stripe_scanner.h (the reading and searching of one stripe).
namespace engine {

enum class ScanEnd {
    Found,     // hitPosition holds the match
    EndOfData, // ran past either end
    Cancelled, // the cancel flag was seen
    ReadFailed // the bytes could not be read; error says why
};

struct ScanRequest {
    std::shared_ptr<const ByteSource> source;
    ByteNumber size = 0; // bytes 1..size are searched, whatever the source holds beyond
    QByteArray pattern;
    bool matchCase = true;
    // With case ignored, what each pattern byte may also be, and where each
    // character's bytes begin (PatternSearch's alternative and unitStarts);
    // both empty for the letter pairs of the byte table.
    QByteArray alternative;
    QByteArray unitStarts;
    // The bits of each pattern byte that must match (MaskedSearch); empty:
    // all of them. The pattern's other bits are 0.
    QByteArray mask;
    bool up = false;
    bool count = false;
    // With count: each occurrence's byte number as well, handed over in the
    // run's order, a stripe's at a time, from whichever thread passes them
    // (never two calls at a time); at most hitLimit of one stripe's are kept.
    std::function<void(std::vector<ByteNumber>&&)> onHits;
    ByteNumber hitLimit = 10'000'000;
    // 2: an occurrence counts only where it begins an even number of bytes
    // after the first (at byte 1, 3, 5, ...), as the characters of UTF-16
    // text do; 1: anywhere.
    int alignment = 1;
    // The cursor the last run left: a new search has hitPosition 0 and
    // blockStart at its first block; FIND NEXT goes on past hitPosition.
    ByteNumber blockStart = 1;
    ByteNumber hitPosition = 0;
    int workers = 0;             // 0: one per hardware thread
    ByteNumber stripeBlocks = 0; // blocks of 160 per stripe; 0: the default
};

// What a run leaves: the fields of the search state a scan of one block
// after another would have left at the same end.
struct ScanOutcome {
    ScanEnd end = ScanEnd::EndOfData;
    ByteNumber blockStart = 0;
    ByteNumber hitPosition = 0;
    bool matchFound = false;
    ByteNumber count = 0;
    int lastPercent = 0; // the last percentage shown before the end's 100
    QString error;
};

inline constexpr ByteNumber kBlockBytes = 160;
// 26,214 blocks: 4,194,240 bytes, four reads of the workers' buffers.
inline constexpr ByteNumber kDefaultStripeBlocks = 26'214;

// Runs the scan; returns when every worker has ended. showPercent gets each
// whole percentage of the blocks passed when it changes, and 100 at the end
// of the data, in order, from whichever thread passes them (never two at a
// time). Setting cancel ends the run within a few hundred KiB of scanning.
[[nodiscard]] ScanOutcome scanStripes(const ScanRequest& request, const std::atomic<bool>& cancel,
                                      const std::function<void(int)>& showPercent,
                                      int startPercent = 0);

// The whole percentage of the file passed at a block, 0 to 100, filling
// upward too; exact for any size up to 2^63 - 1.
[[nodiscard]] int blockPercent(ByteNumber blockStart, ByteNumber size, bool up);

// The cursor moves of the block scan. Where a run's first window starts
// (in 1..160), moving blockStart after a match; and where the search after
// a match at hitPosition starts, moving blockStart by one block.
[[nodiscard]] int firstWindowStart(bool up, ByteNumber& blockStart, ByteNumber hitPosition,
                                   ByteNumber size);
[[nodiscard]] int advancePosition(bool up, ByteNumber& blockStart, ByteNumber hitPosition,
                                  ByteNumber size);

// The number of hardware threads, at least 1.
[[nodiscard]] int hardwareWorkers();

// Marks the calling thread as one that scans for throughput, so that it does
// not keep the window's thread waiting for a processor: see stripe_scan.cpp.
// Every thread a scan starts calls it; the thread that owns a job calls it on
// the job's own thread.
void markScanThread();

} // namespace engine
