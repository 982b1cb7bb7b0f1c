#pragma once
#include "core/criteria.h"
#include "core/page.h"
#include "search/valuesearch.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <variant>

// The criteria dialog's choices and checks, turning typed input into the
// criteria of a search. The one-letter and two-letter codes of the stored
// history are mapped here and nowhere else.
namespace search {

// The four direction buttons of the criteria dialog.
enum class DirectionChoice { TopDown, BottomUp, CurrentDown, CurrentUp };

struct DirectionRow {
    DirectionChoice choice;
    const char* button;           // the dialog's option button
    const char* caption;          // its caption
    QLatin1StringView storedCode; // in a history entry
    core::Direction direction;
    core::Origin origin;
};

// One table for the buttons, the stored codes and what each choice means,
// in the buttons' order from top to bottom.
inline constexpr std::array<DirectionRow, 4> kDirections = {{
    {DirectionChoice::TopDown, "optTopDn", "Top Down", QLatin1StringView("TD"),
     core::Direction::Down, core::Origin::Top},
    {DirectionChoice::BottomUp, "optBotUp", "Bottom Up", QLatin1StringView("BU"),
     core::Direction::Up, core::Origin::Bottom},
    {DirectionChoice::CurrentDown, "optCurDn", "Current Down", QLatin1StringView("CD"),
     core::Direction::Down, core::Origin::Current},
    {DirectionChoice::CurrentUp, "optCurUp", "Current Up", QLatin1StringView("CU"),
     core::Direction::Up, core::Origin::Current},
}};

[[nodiscard]] const DirectionRow& directionRow(DirectionChoice choice);

// The stored forms: "A" text, "H" hex and "V" value; "TD", "BU", "CD", "CU"; "Y" and "N".
[[nodiscard]] QString storedMode(core::Mode mode);
// "A" is a text search, "V" a value search; any other stored mode a hex search.
[[nodiscard]] core::Mode modeFromStored(const QString& code);
[[nodiscard]] QString storedDirection(DirectionChoice choice);
// Nothing for a code that is none of the four.
[[nodiscard]] std::optional<DirectionChoice> directionFromStored(const QString& code);
[[nodiscard]] QString storedFlag(bool ticked);
[[nodiscard]] bool flagFromStored(const QString& code);
// An encoding by its name, and empty for Windows-1252, which an entry stored
// before encodings were kept has too. A name that is none of the four reads
// as Windows-1252.
[[nodiscard]] QString storedEncoding(engine::TextEncoding encoding);
[[nodiscard]] engine::TextEncoding encodingFromStored(const QString& name);

// The criteria dialog's input as it stands at &OK.
struct CriteriaInput {
    QString text; // as typed, blanks included
    core::Mode mode = core::Mode::Text;
    search::DirectionChoice direction = search::DirectionChoice::TopDown;
    bool matchCase = false; // the tick, whether or not the box is greyed out
    bool count = false;
    // The text's encoding; a hex search ignores it.
    engine::TextEncoding encoding = engine::TextEncoding::Windows1252;
    // The type and byte order of a value search; the other modes ignore them.
    ValueForm value{};
    bool list = false; // List Occurrences
};

// Checks the input in the dialog's order (an empty text, more than 100
// characters, or for a text search more than 100 bytes in its encoding, a
// ? wildcard that is no part of a pair, an odd number of hex digits, a
// character that is no hex digit or ?, wildcards only, a character that the
// encoding cannot hold) and gives either the criteria or the
// message of the first check that fails. SearchHexText is set for a hex search
// only; the text to remember in the history is historyText(input, criteria).
[[nodiscard]] std::variant<core::SearchCriteria, QString> checkCriteria(const CriteriaInput& input);

// The text form of an accepted search, as the history records it: the text
// as typed, the hex digits trimmed and in upper case, ? wildcards kept, or a
// value's number trimmed.
[[nodiscard]] QString historyText(const CriteriaInput& input, const core::SearchCriteria& criteria);

// What the progress window names as searched for in a text search: the text,
// and for an encoding other than Windows-1252 the text in quotes and the
// encoding's name: "André" (UTF-8); reordering controls show as their codes.
[[nodiscard]] QString searchedText(const core::SearchCriteria& criteria);

// The first byte of the first block a new search scans: byte 1 (top), the
// first byte of the page that holds the file's last byte (bottom; 1 for an
// empty file) or pageStart (the page shown).
[[nodiscard]] engine::ByteNumber firstBlockStart(core::Origin origin, engine::ByteNumber fileSize,
                                                 engine::ByteNumber pageStart);

} // namespace search
