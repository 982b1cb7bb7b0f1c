/*
 * Keeps the search history's slots in step with the dialog's options. storeOptions writes option
 * codes into a slot numbered from 1, and optionsOf reads them back. recordSearch puts an accepted
 * text at slot 1 through storeOptions, and listedSlots gives the filled slots. List mode shares
 * the count flag's field, written there as "L".
 */
#include "search/history.h"

#include <utility>

namespace search {

void storeOptions(core::SearchHistory& history, int slot, const SearchOptions& options) {
    // Slots are numbered from 1, so 0 or a number past the history's size changes nothing.
    if (slot < 1 || slot > static_cast<int>(history.size()))
        return;
    core::HistoryEntry& entry = history[static_cast<std::size_t>(slot - 1)];
    entry.Mode = search::storedMode(options.mode);
    if (options.direction)
        entry.Direction = search::storedDirection(*options.direction);
    entry.CaseFlag = search::storedFlag(options.matchCase);
    // List Occurrences takes precedence over the count flag, and optionsOf turns "L" back into
    // list.
    entry.CountFlag = options.list ? QStringLiteral("L") : search::storedFlag(options.count);
    entry.encoding = search::storedEncoding(options.encoding);
    // Other modes store an empty name, which valueFormFromName matches to nothing, so optionsOf
    // falls back to ValueForm{}.
    entry.valueForm = options.mode == core::Mode::Value
                          ? valueFormName(options.value.type, options.value.bigEndian)
                          : QString();
}

SearchOptions optionsOf(const core::HistoryEntry& entry) {
    return {search::modeFromStored(entry.Mode),
            search::directionFromStored(entry.Direction),
            search::flagFromStored(entry.CaseFlag),
            search::flagFromStored(entry.CountFlag),
            search::encodingFromStored(entry.encoding),
            valueFormFromName(entry.valueForm).value_or(ValueForm{}),
            entry.CountFlag == QLatin1String("L")};
}

void recordSearch(core::SearchHistory& history, const QString& text, const SearchOptions& options) {
    for (std::size_t i = 0; i < history.size(); ++i) {
        if (history[i].SearchText == text) {
            // The options are written before the exchange so that they travel with the entry into
            // slot 1.
            storeOptions(history, static_cast<int>(i) + 1, options);
            std::swap(history[0], history[i]);
            return;
        }
    }
    // Copies run from the bottom up so each slot reads its neighbour before that neighbour is
    // overwritten: A, B, C becomes A, A, B, and then slot 1 takes the new text.
    for (std::size_t i = history.size() - 1; i > 0; --i)
        history[i] = history[i - 1];
    // Only the text is replaced here; a direction left unset keeps the one slot 1 held before.
    history[0].SearchText = text;
    storeOptions(history, 1, options);
}

std::vector<int> listedSlots(const core::SearchHistory& history) {
    std::vector<int> listed;
    for (std::size_t i = 0; i < history.size(); ++i)
        if (!history[i].isEmpty())
            listed.push_back(static_cast<int>(i) + 1);
    return listed;
}

} // namespace search
