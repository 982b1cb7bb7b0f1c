#pragma once
#include "view/pagelayout.h"

#include <QString>
#include <cstdint>
#include <optional>

// Byte numbers and places in the view text and under the pointer.
namespace view {

// Offset in the view text of the first character of byte n's group of eight.
[[nodiscard]] int groupSelectionStart(engine::ByteNumber n,
                                      const PageLayout& layout = PageLayout());

// What the view selects of a match of `length` bytes at byte number hit on
// the page that starts at pageStart and holds pageLength bytes: from the
// character of its first byte to that of its last, or of the page's last
// byte for a match that runs on past the page. Offsets in the view text.
struct ViewSpan {
    int start = 0;
    int length = 0;
    friend bool operator==(const ViewSpan&, const ViewSpan&) = default;
};
[[nodiscard]] ViewSpan matchSelection(engine::ByteNumber hit, engine::ByteNumber length,
                                      engine::ByteNumber pageStart, int pageLength,
                                      const PageLayout& layout = PageLayout());

// The byte number under a pointer position over the view, or none. x and y
// are measured from a point a quarter of a cell left of the first character
// cell's left edge and level with its top.
[[nodiscard]] std::optional<engine::ByteNumber> ByteAtPoint(double x, double y, int charWidth,
                                                            int lineHeight,
                                                            engine::ByteNumber pageStart,
                                                            engine::ByteNumber fileSize);
// The same in a view laid out by `layout`.
[[nodiscard]] std::optional<engine::ByteNumber>
ByteAtPoint(double x, double y, int charWidth, int lineHeight, engine::ByteNumber pageStart,
            engine::ByteNumber fileSize, const PageLayout& layout);

// What the go-to makes of its entry.
struct GoToOutcome {
    QString entry;                            // the entry as the go-to leaves it
    std::optional<engine::ByteNumber> target; // the byte to go to; none means beep
};
// sizeLabel is the text of the size label (" 123"); "TOP", "BOT" and "MID"
// are replaced in that order. Besides a decimal byte number the entry takes
// a "0x" hexadecimal offset counted from 0, as tools print offsets; it is
// replaced by the byte number it stands for ("0x1000" becomes "4097"). Both
// are read by core::ByteNumberStyle::parse.
[[nodiscard]] GoToOutcome resolveGoTo(const QString& entry, const QString& sizeLabel,
                                      engine::ByteNumber fileSize);

// The place in its page (0 to 159) of the byte whose character or hex digit
// stands at this line and column of the view text (both counted from 0), or
// none for a row heading, a blank after a group or a row's empty fourth line.
// Past the last byte of a short page the place is that of a byte the page
// does not have: callers compare it with the page's length.
[[nodiscard]] std::optional<int> pagePlaceAt(int line, int column,
                                             const PageLayout& layout = PageLayout());

// What a screen reader says of a byte: "byte 161, 41 hex, 65, A".
[[nodiscard]] QString byteDescription(engine::ByteNumber n, std::uint8_t value);

// What a screen reader speaks as the caret reaches a byte, short and in the
// order a listener wants it: "byte 161, hex 4 1, A". The hex digits stand
// apart so that they are spelled, not read as a word or a number; the
// character is said only where the byte has one to read ("space" for a
// blank), not for control codes.
[[nodiscard]] QString bytePhrase(engine::ByteNumber n, std::uint8_t value);
// What it speaks when another page is shown: "bytes 161 to 320".
[[nodiscard]] QString rangePhrase(engine::ByteNumber first, engine::ByteNumber last);

// The view text counts a line end as two characters (CR LF); the text box
// holds one. Converts an offset of the first kind into the second.
[[nodiscard]] int toDocumentOffset(const QString& viewText, int offset);

} // namespace view
