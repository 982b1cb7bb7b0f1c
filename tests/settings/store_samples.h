#pragma once
// States that the store tests save, and a dump of a loaded state that a test
// process and a child process print the same way.
#include "core/appstate.h"
#include "settings/settingsstore.h"

#include <QStringList>

namespace store_samples {

// The state a concurrent writer saves, told apart by its tag. Writer "B"
// searched in UTF-16LE, every other one in Windows-1252.
inline core::AppState writerState(const QString& tag) {
    core::AppState state;
    const int base = tag.isEmpty() ? 0 : tag[0].unicode();
    state.BackgroundColor = base * 1000 + 1;
    state.TextColor = -(base * 1000 + 2);
    for (std::size_t i = 0; i < state.searchHistory.size(); ++i)
        state.searchHistory[i] = core::HistoryEntry{
            QStringLiteral("A"),
            QStringLiteral("CD"),
            QStringLiteral("Y"),
            QStringLiteral("N"),
            QStringLiteral(" %1 = text ; [%2] \\ ").arg(tag).arg(i + 1).repeated(20),
            tag == QLatin1String("B") ? QStringLiteral("UTF-16LE") : QString()};
    return state;
}

inline QString hexField(const QString& text) {
    return QString::fromLatin1(text.toUtf8().toHex());
}

// One line per value, every text field in hex so that nothing is lost.
inline QString dumpState(const core::AppState& state) {
    QStringList lines;
    lines << QStringLiteral("Backround %1").arg(state.BackgroundColor)
          << QStringLiteral("Text %1").arg(state.TextColor);
    for (std::size_t i = 0; i < state.searchHistory.size(); ++i) {
        const core::HistoryEntry& e = state.searchHistory[i];
        lines << QStringLiteral("F%1 %2 %3 %4 %5 %6 %7")
                     .arg(i + 1)
                     .arg(hexField(e.Mode), hexField(e.Direction), hexField(e.CaseFlag),
                          hexField(e.CountFlag), hexField(e.SearchText), e.encoding);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace store_samples
