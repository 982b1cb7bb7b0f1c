#pragma once
#include "core/searchstate.h"
#include "engine/byte_source.h"
#include "engine/bytenumber.h"
#include "engine/stripe_scan.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace search {

// The block scanner: walks the file in blocks of 160 bytes, each searched
// through a 260-byte window, downward or upward, stopping at the first
// match or, in count mode, counting every match up to the end of the data.
// It takes the criteria of the search and keeps its cursor and results in
// the run's part of the SearchState. The blocks are scanned on several
// threads (engine/stripe_scan.h); the outcome is that of one block after
// another.

using ScanEnd = engine::ScanEnd;

struct ScanResult {
    ScanEnd end = ScanEnd::EndOfData;
    QString error;
};

struct ScanHooks {
    // Shows a percentage on the bar: each whole percentage as its first
    // block comes up (only when it differs from LastPercent), and 100 at the
    // end of the data. Called on the scanning threads, one call at a time.
    std::function<void(int percent)> showPercent;
    // Ends the run when set; null: only a CancelRequested set before the run counts.
    const std::atomic<bool>* cancel = nullptr;
    // A listing run's occurrences, in the run's order; called on the scanning
    // threads, one call at a time.
    std::function<void(std::vector<engine::ByteNumber>&&)> hits;
    int workers = 0;                     // 0: one per hardware thread
    engine::ByteNumber stripeBlocks = 0; // 0: the default
};

// The whole run's scan over the bytes of source (the shown file's, as the
// view reads them), whose size was taken at its selection, with the criteria
// of the search; the run's cursor and results are in run.
[[nodiscard]] ScanResult ScanFile(const core::SearchCriteria& criteria, core::SearchRun& run,
                                  std::shared_ptr<const engine::ByteSource> source,
                                  engine::ByteNumber size, const ScanHooks& hooks);

// "Bottom of data reached." / "Top of data reached.", with " Count = N" in count mode.
[[nodiscard]] QString endOfDataMessage(const core::SearchCriteria& criteria,
                                       const core::SearchRun& run);

} // namespace search
