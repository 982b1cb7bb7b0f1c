#pragma once
#include "core/searchstate.h"

#include <QString>
#include <cstdint>
#include <functional>

// The block scanner: walks the file in blocks of 160 bytes, each searched
// through a 260-byte window, downward or upward, stopping at the first
// match or, in count mode, counting every match up to the end of the data.
// It reads, updates and leaves its results in the SearchState.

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
    // Lets the event loop run. Called between two blocks only, and at least
    // every 15 ms of scanning; CancelRequested is checked right after it.
    std::function<void()> yield;
    // Shows a percentage on the bar (only when it differs from LastPercent).
    std::function<void(int percent)> showPercent;
};

// The whole run's scan over the file at path, whose size was taken at its selection.
[[nodiscard]] ScanResult ScanFile(SearchState& state, const QString& path, std::int32_t size,
                                  const ScanHooks& hooks);

// "Bottom of data reached." / "Top of data reached.", with " Count = N" in count mode.
[[nodiscard]] QString endOfDataMessage(const SearchState& state);
