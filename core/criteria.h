#pragma once
#include "engine/string_search.h"
#include "engine/text_encoding.h"

#include <QByteArray>
#include <QString>

// The criteria of a search as values: what &OK of the criteria dialog accepts
// and every run until the next &OK uses. The dialog's table of direction
// buttons, the stored codes and the checks of typed input are in
// search/criteria.h.
namespace core {

enum class Mode { Text, Hex, Value }; // Value: a number of a type, in a byte order
enum class Direction { Down, Up };    // towards the end of the file, towards byte 1
enum class Origin {
    Top,
    Bottom,
    Current
}; // the first block: byte 1, the last page, the page shown

// What to search for and how: set by &OK, read by every run until the next.
struct SearchCriteria {
    Mode SearchMode = Mode::Text;
    Direction SearchDirection = Direction::Down;
    Origin SearchOrigin = Origin::Top;
    QByteArray SearchPattern; // 1 to 100 bytes
    QString SearchHexText;    // the digits of a hex search, trimmed and upper case
    bool MatchCase = false;   // always true for a hex search
    bool CountMode = false;
    // List Occurrences: every occurrence, found as a count finds them, goes
    // to the hits window.
    bool listMode = false;
    // The encoding of a text search's pattern. With case ignored in one
    // other than Windows-1252: each byte's other value and where each
    // character's bytes begin, as PatternSearch takes them; else empty.
    engine::TextEncoding searchEncoding = engine::TextEncoding::Windows1252;
    QByteArray searchAlternative;
    QByteArray searchUnitStarts;
    // A hex search with wildcards: the bits of each pattern byte that must
    // match (FF a digit pair, F0 or 0F one digit, 00 "??"), the pattern's
    // other bits 0; empty when every digit is given.
    QByteArray searchMask;
    // A value search: its type and byte order ("Int32 LE") and the number as
    // typed, blanks around it taken away; else empty.
    QString searchValueForm;
    QString searchValueText;
};

} // namespace core
