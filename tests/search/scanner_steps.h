#pragma once
#include "core/searchstate.h"
#include "engine/bytenumber.h"
#include "engine/stripe_scan.h"

#include <functional>

// Single steps of the block scanner on a run's cursor, in the form the scan's
// description names them: the position arithmetic and the progress rule that
// the striped scan applies to its own cursor. They let the tests check each
// step on its own.

// WindowStart for the first block of a run; may move BlockStart (after a match).
[[nodiscard]] inline int FirstWindowStart(core::Direction direction, core::SearchRun& run,
                                          engine::ByteNumber size) {
    return engine::firstWindowStart(direction == core::Direction::Up, run.BlockStart,
                                    run.HitPosition, size);
}

// WindowStart for the search after a match; may move BlockStart by one block.
[[nodiscard]] inline int AdvancePosition(core::Direction direction, core::SearchRun& run,
                                         engine::ByteNumber size) {
    return engine::advancePosition(direction == core::Direction::Up, run.BlockStart,
                                   run.HitPosition, size);
}

// Shows the percentage of the file passed when it changed.
inline void UpdateProgress(core::Direction direction, core::SearchRun& run, engine::ByteNumber size,
                           const std::function<void(int)>& showPercent) {
    if (size <= 0)
        return;
    const int shown = engine::blockPercent(run.BlockStart, size, direction == core::Direction::Up);
    if (shown == run.LastPercent)
        return;
    run.LastPercent = static_cast<std::int16_t>(shown);
    if (showPercent)
        showPercent(shown);
}
