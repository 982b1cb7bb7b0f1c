#pragma once
#include "view/pagelayout.h"

#include <QString>

// The page model's text: five rows of 32 bytes, each row three lines (the
// characters, the first hex digit of each byte, the second) and an empty
// line. Lines end in CR LF, which count as two characters of the text.
namespace view {

// The lengths of a file of up to ten digits' size; a larger file's come from
// its PageLayout.
constexpr int kRowLength = PageLayout().rowLength();   // a full row, line ends included
constexpr int kLineLength = PageLayout().lineLength(); // one line of a full row, CR LF included
constexpr int kBytesPerRow = PageLayout::kBytesPerRow;
constexpr int kRowsPerPage = PageLayout::kRowsPerPage;

// "first-last" of the page with this index, e.g. "161-320"; with more pages
// on screen, from the first byte of this page to the last byte shown. With
// hexadecimal offsets "0x0A0-0x13F".
[[nodiscard]] QString rangeLabel(engine::ByteNumber pageIndex, engine::ByteNumber fileSize,
                                 core::NumberStyle style = core::NumberStyle::ByteNumbers,
                                 int pages = 1);
// The view text of the page that starts at byte number pageStart, taking its
// bytes from buffer (buffer[0] is byte pageStart). Bytes past fileSize are left out.
// The row headings are written in `style`, laid out by PageLayout::forStyle.
[[nodiscard]] QString pageText(engine::ByteNumber pageStart, engine::ByteNumber fileSize,
                               const unsigned char* buffer,
                               core::NumberStyle style = core::NumberStyle::ByteNumbers);

} // namespace view
