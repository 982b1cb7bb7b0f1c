#pragma once
#include "core/bytenumberstyle.h"
#include "core/searchhistory.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace core {
struct AppState;
} // namespace core

namespace settings {

// The per-user settings: the view's two colours, how byte places are
// written, the search history and the marked bytes of files, kept
// with QSettings in the INI file $XDG_CONFIG_HOME/vornsys/vornsys.ini (by
// default ~/.config/vornsys/vornsys.ini), group "xr". No other file counts.

// Reads the colours, the number style and the ten history slots. A missing
// or unusable colour is replaced by its default, which is written to the
// store at once. When the file's name leads to something other than a regular file (a FIFO, a
// device, a folder, a broken link), nothing is read or written: the state
// takes the defaults and the result is false with *error saying why.
[[nodiscard]] bool LoadSettings(core::AppState& state, QString* error);
// Writes the colours, the number style and every non-empty history slot.
// False, with *error set, when the store could not be written or is refused as above.
[[nodiscard]] bool SaveSettings(const core::AppState& state, QString* error);

// "Backround" is spelled so on purpose: every stored settings file uses this key.
inline const QString kBackgroundKey = QStringLiteral("Backround");
inline const QString kTextKey = QStringLiteral("Text");
// The main window's size, "1600x1000": written once the window has been
// larger than designed; a store without it opens the window at that size.
inline const QString kWindowSizeKey = QStringLiteral("WindowSize");
inline const QString kDefaultBackground = QStringLiteral("12632256"); // RGB 192,192,192
inline const QString kDefaultText = QStringLiteral("0");              // RGB 0,0,0

// How the windows write byte places: kHexOffsetsValue, or byte numbers when
// the key is missing or holds anything else. A save of byte numbers removes
// the key, so a file of a user who never chose offsets stays as it was.
inline const QString kNumbersKey = QStringLiteral("Numbers");
inline const QString kByteNumbersValue = QStringLiteral("ByteNumbers");
inline const QString kHexOffsetsValue = QStringLiteral("HexOffsets");
[[nodiscard]] core::NumberStyle parseNumberStyle(const QString& value);
[[nodiscard]] QString formatNumberStyle(core::NumberStyle style);

// One value of group "xr" as text: empty when missing, none (with *error
// set) when the store is refused as above.
[[nodiscard]] std::optional<QString> readStoreValue(const QString& key, QString* error);
// Writes one value of group "xr" (a null value removes the key), leaving
// every other as it is.
[[nodiscard]] bool writeStoreValue(const QString& key, const QString& value, QString* error);

// Full name of the INI file the store lives in.
[[nodiscard]] QString settingsFileName();
// Why the store at fileName is neither read nor written, or empty when its
// name leads to a regular file or to nothing yet.
[[nodiscard]] QString storeRefusal(const QString& fileName);

// "F1" to "F10".
[[nodiscard]] QString historyKey(int slot);
// "E1" to "E10": the encoding of the text in slot n, by its name ("UTF-8").
// Written with every entry, Windows-1252 included; a missing value is
// Windows-1252.
[[nodiscard]] QString encodingKey(int slot);

// A stored colour: an optional "-" and ASCII digits that fit a signed 32-bit
// integer. Anything else (empty, blanks, other characters, too large) is no
// colour.
[[nodiscard]] std::optional<std::int32_t> parseColorValue(const QString& text);
[[nodiscard]] QString formatColorValue(std::int32_t value);
// A stored window size: two whole numbers of pixels from 1 to 100000 joined
// by "x"; anything else is no size.
[[nodiscard]] std::optional<std::pair<int, int>> parseWindowSize(const QString& text);
[[nodiscard]] QString formatWindowSize(int width, int height);

// A history value: Mode(1) + Direction(2) + CaseFlag(1) + CountFlag(1) +
// SearchText, each fixed-width field cut or filled with blanks on the right.
[[nodiscard]] QString formatHistoryValue(const core::HistoryEntry& entry);
// The entry a stored value holds; nullopt for an empty slot (a value shorter
// than five characters or starting with "X").
[[nodiscard]] std::optional<core::HistoryEntry> parseHistoryValue(const QString& value);
// Mode "X", every other field empty.
[[nodiscard]] core::HistoryEntry emptyHistoryEntry();

// The history from the stored values of "F1" to "F10" (index 0 is "F1").
// Entries keep their order but move up over empty slots, and a text already
// held by an earlier entry is dropped, so slots 1 to k hold k different texts
// and the rest are empty.
// encodings holds the values of "E1" to "E10", each kept with its entry
// (Windows-1252 as none).
[[nodiscard]] core::SearchHistory historyFromValues(const std::array<QString, 10>& values,
                                                    const std::array<QString, 10>& encodings = {});

} // namespace settings
