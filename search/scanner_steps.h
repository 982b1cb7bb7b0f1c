#pragma once
#include "core/searchstate.h"
#include "engine/bytenumber.h"

#include <functional>

namespace search {

// Single steps of the scanner on a run's cursor: the position arithmetic and
// the progress rule that ScanFile runs on its own cursor. Nothing in the
// program calls them; they let the tests check each step on its own.

// WindowStart for the first block of a run; may move BlockStart (after a match).
[[nodiscard]] int FirstWindowStart(core::Direction direction, core::SearchRun& run,
                                   engine::ByteNumber size);
// WindowStart for the search after a match; may move BlockStart by one block.
[[nodiscard]] int AdvancePosition(core::Direction direction, core::SearchRun& run,
                                  engine::ByteNumber size);
// Shows the percentage of the file passed when it changed.
void UpdateProgress(core::Direction direction, core::SearchRun& run, engine::ByteNumber size,
                    const std::function<void(int)>& showPercent);

} // namespace search
