#pragma once
#include "engine/bytenumber.h"

#include <optional>

// Where the view's caret goes when a key moves it. The caret stands on a
// byte; rows hold 32 bytes and begin at byte numbers 1, 33, 65 and so on, on
// every page, so a move is reckoned in byte numbers alone and may lead off
// the page shown.
namespace view {

enum class CaretKey {
    Left,     // the byte before
    Right,    // the byte after
    Up,       // the byte a row above
    Down,     // the byte a row below, or the file's last byte on a shorter last row
    RowStart, // the first byte of the row
    RowEnd,   // the last byte of the row (or of the file, on its last row)
};

// The byte number the key moves the caret to from byte n of a file of
// fileSize bytes (1 <= n <= fileSize), or none where the key leads past the
// file's first or last byte. No sum passes the largest byte number.
[[nodiscard]] std::optional<engine::ByteNumber> caretTarget(CaretKey key, engine::ByteNumber n,
                                                            engine::ByteNumber fileSize);

} // namespace view
