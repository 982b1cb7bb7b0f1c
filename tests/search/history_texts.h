#pragma once
// The texts of the non-empty history slots, slot 1 first.
#include "search/history.h"

#include <QStringList>

inline QStringList historyTexts(const core::SearchHistory& h) {
    QStringList out;
    for (const auto& e : h)
        if (!e.isEmpty())
            out << e.SearchText;
    return out;
}
