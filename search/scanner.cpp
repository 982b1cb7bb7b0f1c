#include "search/scanner.h"
#include "search/scanner_steps.h"

#include <algorithm>

ScanResult ScanFile(const SearchCriteria& criteria, SearchRun& run, const QString& path,
                    engine::ByteNumber size, const ScanHooks& hooks) {
    engine::ScanRequest request;
    request.source = hooks.source ? hooks.source : std::make_shared<engine::FileByteSource>(path);
    request.size = std::max<engine::ByteNumber>(size, 0);
    request.pattern = criteria.SearchPattern;
    request.matchCase = criteria.MatchCase;
    request.alternative = criteria.SearchAlternative;
    request.unitStarts = criteria.SearchUnitStarts;
    request.up = criteria.SearchDirection == search::Direction::Up;
    request.count = criteria.CountMode;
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

int FirstWindowStart(search::Direction direction, SearchRun& run, engine::ByteNumber size) {
    return engine::firstWindowStart(direction == search::Direction::Up, run.BlockStart,
                                    run.HitPosition, size);
}

int AdvancePosition(search::Direction direction, SearchRun& run, engine::ByteNumber size) {
    return engine::advancePosition(direction == search::Direction::Up, run.BlockStart,
                                   run.HitPosition, size);
}

void UpdateProgress(search::Direction direction, SearchRun& run, engine::ByteNumber size,
                    const std::function<void(int)>& showPercent) {
    if (size <= 0)
        return;
    const int shown =
        engine::blockPercent(run.BlockStart, size, direction == search::Direction::Up);
    if (shown == run.LastPercent)
        return;
    run.LastPercent = static_cast<std::int16_t>(shown);
    if (showPercent)
        showPercent(shown);
}

QString endOfDataMessage(const SearchCriteria& criteria, const SearchRun& run) {
    QString text = criteria.SearchDirection == search::Direction::Up
                       ? QStringLiteral("Top of data reached.")
                       : QStringLiteral("Bottom of data reached.");
    if (criteria.CountMode)
        text += QStringLiteral(" Count = ") + QString::number(run.OccurrenceCount);
    return text;
}
