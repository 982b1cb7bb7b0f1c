#pragma once
#include "core/searchstate.h"

#include <QString>
#include <cstdint>
#include <functional>

// The block scanner: walks the file in blocks of 160 bytes, each searched
// through a 260-byte window, downward or upward, stopping at the first
// match or, in count mode, counting every match up to the end of the data.
// It takes the criteria of the search and keeps its cursor and results in
// the run's part of the SearchState.

enum class ScanEnd {
    Found,     // MatchFound is set, HitPosition holds the match
    EndOfData, // ran past either end; the bar was set to 100
    Cancelled, // CancelRequested was seen after a yield
    ReadFailed // the file could not be opened or read; ScanResult::error says why
};

struct ScanResult {
    ScanEnd end = ScanEnd::EndOfData;
    QString error;
};

struct ScanHooks {
    // Lets the event loop run. Called between two blocks only: before the
    // first, after at least 5 ms of scanning, and once more before the end of
    // the data is taken as reached; CancelRequested is checked right after it.
    std::function<void()> yield;
    // Shows a percentage on the bar: each whole percentage as its first block
    // comes up (only when it differs from LastPercent), and 100 at the end of
    // the data.
    std::function<void(int percent)> showPercent;
};

// The whole run's scan over the file at path, whose size was taken at its
// selection, with the criteria of the search; the run's cursor and results
// are in run, which the event loop's turns may change (CancelRequested).
[[nodiscard]] ScanResult ScanFile(const SearchCriteria& criteria, SearchRun& run,
                                  const QString& path, std::int32_t size, const ScanHooks& hooks);

// "Bottom of data reached." / "Top of data reached.", with " Count = N" in count mode.
[[nodiscard]] QString endOfDataMessage(const SearchCriteria& criteria, const SearchRun& run);
