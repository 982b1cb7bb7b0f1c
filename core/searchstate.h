#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

// The criteria of the last accepted search and the state of the running one.
struct SearchState {
    QChar SearchMode;      // 'A' text, 'H' hex
    QChar SearchDirection; // 'D' down, 'U' up
    QChar SearchOrigin;    // 'T' top, 'B' bottom, 'C' current page
    QByteArray SearchPattern;
    QString SearchHexText;
    bool MatchCase = false;
    bool CriteriaAccepted = false;
    bool CancelRequested = false;
    std::int32_t BlockStart = 0;
    std::int32_t HitPosition = 0;
    bool MatchFound = false;
    bool CountMode = false;
    std::int32_t OccurrenceCount = 0;
    std::int16_t LastPercent = 0;
};
