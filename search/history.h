#pragma once
#include "core/searchhistory.h"
#include "search/criteria.h"

#include <QString>
#include <optional>
#include <vector>

namespace search {

// The dialog's options as a history entry records them.
struct SearchOptions {
    core::Mode mode = core::Mode::Text;
    std::optional<search::DirectionChoice> direction; // none: the slot keeps its own
    bool matchCase = false;
    bool count = false;
    engine::TextEncoding encoding = engine::TextEncoding::Windows1252;
    ValueForm value{}; // kept by a value search's entry only
    bool list = false; // List Occurrences, stored as the count flag "L"
};

// Copies the options into slot n (1 to 10) in their stored codes, not the
// text. No direction leaves the slot's direction as it was.
void storeOptions(core::SearchHistory& history, int slot, const SearchOptions& options);

// Records an accepted search: a text already remembered (compared exactly,
// case and blanks included) takes the options and moves to slot 1 by
// exchange with slot 1; a new text enters at slot 1, pushing the others
// down one slot and dropping slot 10.
void recordSearch(core::SearchHistory& history, const QString& text, const SearchOptions& options);

// The options an entry holds: "A" is a text search and any other mode a hex
// search; a direction code that is none of the four gives no direction.
[[nodiscard]] SearchOptions optionsOf(const core::HistoryEntry& entry);

// The slot numbers (1 to 10) of the non-empty entries, in slot order: the
// list that the criteria dialog offers.
[[nodiscard]] std::vector<int> listedSlots(const core::SearchHistory& history);

} // namespace search
