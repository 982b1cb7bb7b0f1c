/*
 * Builds a page's view text and the label for the bytes it covers. Byte numbers count from 1, and
 * fileSize is the number of the last byte. Each row gives a character line headed "From", a high
 * hex digit line headed "  To" with the row's last byte, and a low digit line under a blank
 * heading, followed by an empty line.
 */
#include "view/pagetext.h"

#include "core/page.h"
#include "engine/bytechars.h"

#include <algorithm>

namespace view {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Uses only the low four bits, so v >> 4 and v give a byte's two digits.
QChar hexDigit(unsigned v) {
    return QLatin1Char("0123456789ABCDEF"[v & 0xF]);
}

} // namespace

QString rangeLabel(engine::ByteNumber pageIndex, engine::ByteNumber fileSize,
                   core::NumberStyle style, int pages) {
    const engine::ByteNumber first = core::pageStartOf(pageIndex);
    const engine::ByteNumber span = engine::ByteNumber{core::PageSize} * std::max(pages, 1);
    // Compared as a distance from first: the last page's first byte plus 159
    // can pass the largest byte number.
    const engine::ByteNumber last = fileSize - first < span - 1 ? fileSize : first + (span - 1);
    return core::ByteNumberStyle(style, fileSize).range(first, last);
}

QString pageText(engine::ByteNumber pageStart, engine::ByteNumber fileSize,
                 const unsigned char* buffer, core::NumberStyle style) {
    const core::ByteNumberStyle numbers(style, fileSize);
    const PageLayout layout = PageLayout::forStyle(numbers);
    QString text;
    text.reserve(kRowsPerPage * layout.rowLength());
    for (int r = 0; r < kRowsPerPage; ++r) {
        // Compared as distances from pageStart, so that nothing passes the
        // largest byte number on the last page of the largest file.
        const engine::ByteNumber offset = engine::ByteNumber{kBytesPerRow} * r;
        // A row is left out once its start passes the last byte. For a 100-byte file from byte 1,
        // rows 0 to 3 are written (row 3 holds bytes 97 to 100), and row 4 stops because 99 < 128.
        if (fileSize - pageStart < offset)
            break;
        const engine::ByteNumber first = pageStart + offset;
        const int count =
            static_cast<int>(std::min<engine::ByteNumber>(kBytesPerRow, fileSize - first + 1));
        const engine::ByteNumber last = first + (count - 1);
        QString chars = QStringLiteral("From ") + numbers.heading(first) + QLatin1Char(' ');
        QString high = QStringLiteral("  To ") + numbers.heading(last) + QLatin1Char(' ');
        QString low(layout.headingLength(), QLatin1Char(' '));
        for (int b = 0; b < kBytesPerRow; ++b) {
            if (b < count) {
                const unsigned char v = buffer[r * kBytesPerRow + b];
                chars += engine::displayChar(v);
                high += hexDigit(v >> 4);
                low += hexDigit(v);
            }
            // The blank after each group is written even past count, so a row of 3 bytes holds its
            // three characters followed by four blanks.
            if (b % 8 == 7) {
                chars += QLatin1Char(' ');
                high += QLatin1Char(' ');
                low += QLatin1Char(' ');
            }
        }
        text += chars + kCrLf + high + kCrLf + low + kCrLf + kCrLf;
    }
    return text;
}

} // namespace view
