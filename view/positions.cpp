/*
 * Converts between byte numbers, places in a page, offsets in the view text and pointer positions,
 * and builds the phrases a screen reader speaks for bytes and pages. Each conversion goes through
 * a PageLayout, either passed in or built from the file size, so all of them read the same
 * arrangement of rows and groups.
 */
#include "view/positions.h"

#include "core/page.h"
#include "engine/bytechars.h"
#include "platform/rounding.h"
#include "view/pagetext.h"

#include <algorithm>

namespace view {

int groupSelectionStart(engine::ByteNumber n, const PageLayout& layout) {
    // Byte numbers count from 1, so n - 1 taken modulo the page size is the byte's place in its
    // page.
    return layout.groupOffset(static_cast<int>((n - 1) % core::PageSize));
}

ViewSpan matchSelection(engine::ByteNumber hit, engine::ByteNumber length,
                        engine::ByteNumber pageStart, int pageLength, const PageLayout& layout) {
    const int first = static_cast<int>(hit - pageStart);
    // Counted from the match's first byte, so that a long match cannot overflow.
    const engine::ByteNumber room = std::max(pageLength - 1 - first, 0);
    // Example: first 5, pageLength 10, length 20 gives room 4 and last 9, the page's last place. A
    // length of 0 clamps to 0, so one byte is still selected.
    const int last = first + static_cast<int>(std::clamp<engine::ByteNumber>(length - 1, 0, room));
    const int start = layout.charOffset(first);
    // The length runs to the end of the last byte's character, hence the + 1.
    return {start, layout.charOffset(last) + 1 - start};
}

std::optional<engine::ByteNumber> ByteAtPoint(double x, double y, int charWidth, int lineHeight,
                                              engine::ByteNumber pageStart,
                                              engine::ByteNumber fileSize) {
    return ByteAtPoint(x, y, charWidth, lineHeight, pageStart, fileSize,
                       PageLayout::forFileSize(fileSize));
}

std::optional<engine::ByteNumber> ByteAtPoint(double x, double y, int charWidth, int lineHeight,
                                              engine::ByteNumber pageStart,
                                              engine::ByteNumber fileSize,
                                              const PageLayout& layout) {
    if (charWidth <= 0 || lineHeight <= 0)
        return std::nullopt;
    // Cell centres fall on whole numbers counted from 1. x = 0.75 * charWidth, the first cell's
    // centre, gives (0) / charWidth + 1 = 1. Rounding picks the nearest cell.
    const std::int64_t column = platform::roundHalfEven((x - 0.75 * charWidth) / charWidth + 1);
    const std::int64_t line = platform::roundHalfEven((y - lineHeight / 2.0) / lineHeight + 1);
    const auto place = layout.placeInRow(column - 1);
    if (!place || line % 4 == 0)
        return std::nullopt;
    int rowBase = 128;
    if (line < 4)
        rowBase = 0;
    else if (line < 8)
        rowBase = 32;
    else if (line < 12)
        rowBase = 64;
    else if (line < 16)
        rowBase = 96;
    // Compared as a distance from pageStart: the sum could pass the largest byte number.
    const int inPage = rowBase + *place;
    if (inPage > fileSize - pageStart)
        return std::nullopt;
    return pageStart + inPage;
}

namespace {

bool isHexOffset(const QString& text) {
    return text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
}

} // namespace

GoToOutcome resolveGoTo(const QString& entry, const QString& sizeLabel,
                        engine::ByteNumber fileSize) {
    // The target stays none on every early return, so the go-to beeps.
    GoToOutcome out{entry, std::nullopt};
    if (out.entry.isEmpty())
        return out;
    // Each check reads the entry as the previous one left it, so "TOP" becomes "1" and no later
    // check matches it.
    if (out.entry.trimmed().toUpper() == QLatin1String("TOP"))
        out.entry = QStringLiteral("1");
    if (out.entry.trimmed().toUpper() == QLatin1String("BOT"))
        out.entry = sizeLabel;
    if (out.entry.trimmed().toUpper() == QLatin1String("MID"))
        out.entry = QString::number(fileSize / 2);
    // A hex entry is rewritten as its decimal byte number so the entry shows it. If it cannot be
    // parsed, the entry is left as typed and there is no target.
    if (isHexOffset(out.entry.trimmed())) {
        const auto byteNumber = core::ByteNumberStyle::parse(out.entry);
        if (!byteNumber)
            return out;
        out.entry = QString::number(*byteNumber);
    }
    const auto n = core::ByteNumberStyle::parse(out.entry);
    // Byte number 0 and numbers past the file size give no target.
    if (n && *n >= 1 && *n <= fileSize)
        out.target = n;
    return out;
}

std::optional<int> pagePlaceAt(int line, int column, const PageLayout& layout) {
    return layout.placeAt(line, column);
}

QString byteDescription(engine::ByteNumber n, std::uint8_t value) {
    // Two zero-padded uppercase digits: 10 gives "0A".
    const QString hex = QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("byte %1, %2 hex, %3, %4")
        .arg(QString::number(n), hex, QString::number(value), QString(engine::displayChar(value)));
}

QString bytePhrase(engine::ByteNumber n, std::uint8_t value) {
    const QString digits = QStringLiteral("0123456789ABCDEF");
    // The high and low nibbles index the digit table: 0x41 gives "4" and "1".
    QString phrase = QStringLiteral("byte %1, hex %2 %3")
                         .arg(QString::number(n))
                         .arg(digits[value >> 4])
                         .arg(digits[value & 0x0F]);
    const QChar c = engine::displayChar(value);
    // A character is added only for space, or for a printable non-space above 0x20 other than
    // 0x7F.
    if (value == 0x20)
        phrase += QStringLiteral(", space");
    else if (value > 0x20 && value != 0x7F && c.isPrint() && !c.isSpace())
        phrase += QStringLiteral(", ") + c;
    return phrase;
}

QString rangePhrase(engine::ByteNumber first, engine::ByteNumber last) {
    return QStringLiteral("bytes %1 to %2").arg(QString::number(first), QString::number(last));
}

int toDocumentOffset(const QString& viewText, int offset) {
    int carriageReturns = 0;
    // The scan stops at the text's end, but the result still counts from offset. For "ab\r\ncd"
    // and offset 5, one CR is found, giving 4.
    const int end = std::min<int>(offset, static_cast<int>(viewText.size()));
    for (int i = 0; i < end; ++i)
        if (viewText[i] == QLatin1Char('\r'))
            ++carriageReturns;
    return offset - carriageReturns;
}

} // namespace view
