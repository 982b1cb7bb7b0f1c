#include "search/scanner.h"

#include <algorithm>

namespace search {

namespace {

// A text searched in UTF-16 is found only where a character of the file may
// begin, an even number of bytes after byte 1, so that the bytes of two
// characters side by side never pass for a third. Hex bytes and text in the
// other encodings are found at any byte (hex finds UTF-16 bytes anywhere).
int alignmentOf(const core::SearchCriteria& criteria) {
    const bool utf16 = criteria.searchEncoding == engine::TextEncoding::Utf16LE ||
                       criteria.searchEncoding == engine::TextEncoding::Utf16BE;
    return criteria.SearchMode == core::Mode::Text && utf16 ? 2 : 1;
}

} // namespace

ScanResult ScanFile(const core::SearchCriteria& criteria, core::SearchRun& run,
                    std::shared_ptr<const engine::ByteSource> source, engine::ByteNumber size,
                    const ScanHooks& hooks) {
    engine::ScanRequest request;
    request.source = std::move(source);
    request.size = std::max<engine::ByteNumber>(size, 0);
    request.pattern = criteria.SearchPattern;
    request.matchCase = criteria.MatchCase;
    request.alternative = criteria.searchAlternative;
    request.unitStarts = criteria.searchUnitStarts;
    request.mask = criteria.searchMask;
    request.up = criteria.SearchDirection == core::Direction::Up;
    // A listing run counts, and hands each occurrence on.
    request.count = criteria.CountMode || criteria.listMode;
    if (criteria.listMode)
        request.onHits = hooks.hits ? hooks.hits : [](std::vector<engine::ByteNumber>&&) {};
    request.alignment = alignmentOf(criteria);
    request.blockStart = run.BlockStart;
    request.hitPosition = run.HitPosition;
    request.workers = hooks.workers;
    request.stripeBlocks = hooks.stripeBlocks;

    const std::atomic<bool> cancelledBefore{run.CancelRequested};
    const engine::ScanOutcome o =
        engine::scanStripes(request, hooks.cancel ? *hooks.cancel : cancelledBefore,
                            hooks.showPercent, run.LastPercent);
    run.MatchFound = o.matchFound;
    run.BlockStart = o.blockStart;
    run.HitPosition = o.hitPosition;
    run.OccurrenceCount += o.count;
    run.LastPercent = static_cast<std::int16_t>(o.lastPercent);
    return {o.end, o.error};
}

QString endOfDataMessage(const core::SearchCriteria& criteria, const core::SearchRun& run) {
    QString text = criteria.SearchDirection == core::Direction::Up
                       ? QStringLiteral("Top of data reached.")
                       : QStringLiteral("Bottom of data reached.");
    if (criteria.CountMode || criteria.listMode)
        text += QStringLiteral(" Count = ") + QString::number(run.OccurrenceCount);
    return text;
}

} // namespace search
