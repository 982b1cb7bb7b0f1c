#pragma once
#include <QByteArray>
#include <QString>

// The criteria of a search as values: what &OK of the criteria dialog accepts
// and every run until the next &OK uses. The dialog's table of direction
// buttons, the stored codes and the checks of typed input are in
// search/criteria.h.
namespace search {

enum class Mode { Text, Hex };
enum class Direction { Down, Up }; // towards the end of the file, towards byte 1
enum class Origin {
    Top,
    Bottom,
    Current
}; // the first block: byte 1, the last page, the page shown

} // namespace search

// What to search for and how: set by &OK, read by every run until the next.
struct SearchCriteria {
    search::Mode SearchMode = search::Mode::Text;
    search::Direction SearchDirection = search::Direction::Down;
    search::Origin SearchOrigin = search::Origin::Top;
    QByteArray SearchPattern; // 1 to 100 bytes
    QString SearchHexText;    // the digits of a hex search, trimmed and upper case
    bool MatchCase = false;   // always true for a hex search
    bool CountMode = false;
};
