#pragma once
#include <QString>
#include <array>

namespace core {

// One remembered search. Fixed-width fields are cut or filled with blanks on
// the right; an empty slot has Mode "X".
struct HistoryEntry {
    QString Mode;        // "A" text, "H" hex, "V" value, "X" empty slot
    QString Direction;   // "TD", "BU", "CD", "CU"
    QString CaseFlag;    // "Y" / "N"
    QString CountFlag;   // "Y" / "N"; "L" List Occurrences
    QString SearchText;  // any length
    QString encoding{};  // the text's encoding by name; empty for Windows-1252
    QString valueForm{}; // a value's type and byte order, "Int32 LE"; else empty

    [[nodiscard]] bool isEmpty() const { return Mode.isEmpty() || Mode == QLatin1String("X"); }
};

// A fixed-width field of a history entry: the value cut to the width or
// filled with blanks on the right.
[[nodiscard]] inline QString fixedWidth(const QString& value, qsizetype width) {
    return value.left(width).leftJustified(width, QLatin1Char(' '));
}

// Ten slots, numbered 1 to 10 (index 0 is slot 1).
using SearchHistory = std::array<HistoryEntry, 10>;

} // namespace core
