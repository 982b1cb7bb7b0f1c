#pragma once
#include "core/criteria.h"
#include "core/page.h"

#include <cstdint>

namespace core {

// Where a run stands and what it has found: the scanner's own cursor
// (BlockStart, HitPosition) and the results it leaves.
struct SearchRun {
    bool CancelRequested = false;
    ByteNumber BlockStart = 0;
    ByteNumber HitPosition = 0; // 0: no match yet in this search
    bool MatchFound = false;
    ByteNumber OccurrenceCount = 0;
    std::int16_t LastPercent = 0;
};

// The criteria of the last accepted search and the state of the running one.
struct SearchState : SearchCriteria, SearchRun {
    bool CriteriaAccepted = false;
};

} // namespace core
