#pragma once
#include "core/searchhistory.h"

#include <QString>
#include <vector>

// The dialog's options as a history entry records them. An empty Direction
// means no direction is chosen.
struct SearchOptions {
    QString Mode;      // "A" / "H"
    QString Direction; // "TD", "BU", "CD", "CU" or empty
    QString CaseFlag;  // "Y" / "N"
    QString CountFlag; // "Y" / "N"
};

namespace history {

// Copies the options into slot n (1 to 10), not the text. An empty Direction
// leaves the slot's direction as it was.
void storeOptions(SearchHistory& history, int slot, const SearchOptions& options);

// Records an accepted search: a text already remembered (compared exactly,
// case and blanks included) takes the options and moves to slot 1 by
// exchange with slot 1; a new text enters at slot 1, pushing the others
// down one slot and dropping slot 10.
void recordSearch(SearchHistory& history, const QString& text, const SearchOptions& options);

// The slot numbers (1 to 10) of the non-empty entries, in slot order: the
// list that the criteria dialog offers.
[[nodiscard]] std::vector<int> listedSlots(const SearchHistory& history);

} // namespace history
