#include "view/positions.h"

#include "core/page.h"
#include "engine/bytechars.h"
#include "platform/rounding.h"
#include "view/pagetext.h"

namespace view {

int groupSelectionStart(std::int32_t n) {
    const int k = (n - 1) % PageSize;
    return kRowLength * (k / kBytesPerRow) + 16 + 9 * ((k % kBytesPerRow) / 8);
}

std::int32_t pageIndexOf(std::int32_t n) {
    return (n - 1) / PageSize;
}

std::optional<std::int32_t> ByteAtPoint(double x, double y, int charWidth, int lineHeight,
                                        std::int32_t pageStart, std::int32_t fileSize) {
    if (charWidth <= 0 || lineHeight <= 0)
        return std::nullopt;
    const std::int64_t column = platform::roundHalfEven((x - 0.75 * charWidth) / charWidth + 1);
    const std::int64_t line = platform::roundHalfEven((y - lineHeight / 2.0) / lineHeight + 1);
    if (column < 17 || column > 51 || column == 25 || column == 34 || column == 43)
        return std::nullopt;
    if (line % 4 == 0)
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
    std::int64_t place = column - 20;
    if (column < 25)
        place = column - 17;
    else if (column < 34)
        place = column - 18;
    else if (column < 43)
        place = column - 19;
    const std::int64_t n = std::int64_t{pageStart} + rowBase + place;
    if (n > fileSize)
        return std::nullopt;
    return static_cast<std::int32_t>(n);
}

namespace {
// A whole decimal number of any length, leading zeros and all; none when the
// text holds anything else or the value does not fit 32 bits.
std::optional<std::int32_t> parseWholeNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    constexpr std::int64_t kTooLarge = std::int64_t{INT32_MAX} + 1;
    std::int64_t v = 0;
    for (QChar ch : t) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return std::nullopt;
        // Held at "too large" once past 32 bits, so a long entry cannot overflow.
        v = std::min(v * 10 + (ch.unicode() - u'0'), kTooLarge);
    }
    if (v == kTooLarge)
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}
} // namespace

GoToOutcome resolveGoTo(const QString& entry, const QString& sizeLabel, std::int32_t fileSize) {
    GoToOutcome out{entry, std::nullopt};
    if (out.entry.isEmpty())
        return out;
    if (out.entry.trimmed().toUpper() == QLatin1String("TOP"))
        out.entry = QStringLiteral("1");
    if (out.entry.trimmed().toUpper() == QLatin1String("BOT"))
        out.entry = sizeLabel;
    if (out.entry.trimmed().toUpper() == QLatin1String("MID"))
        out.entry = QString::number(fileSize / 2);
    const auto n = parseWholeNumber(out.entry);
    if (n && *n >= 1 && *n <= fileSize)
        out.target = n;
    return out;
}

std::optional<int> pagePlaceAt(int line, int column) {
    constexpr int kHeading = 16; // "From 0000000001 " and the lines beneath it
    constexpr int kLinesPerRow = 4;
    if (line < 0 || line >= kRowsPerPage * kLinesPerRow || line % kLinesPerRow == 3)
        return std::nullopt;
    if (column < kHeading || column >= kHeading + 4 * 9)
        return std::nullopt;
    const int group = (column - kHeading) / 9;
    const int inGroup = (column - kHeading) % 9;
    if (inGroup == 8)
        return std::nullopt;
    return line / kLinesPerRow * kBytesPerRow + group * 8 + inGroup;
}

QString byteDescription(std::int32_t n, std::uint8_t value) {
    const QString hex = QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("byte %1, %2 hex, %3, %4")
        .arg(QString::number(n), hex, QString::number(value), QString(engine::displayChar(value)));
}

int toDocumentOffset(const QString& viewText, int offset) {
    int carriageReturns = 0;
    const int end = std::min<int>(offset, static_cast<int>(viewText.size()));
    for (int i = 0; i < end; ++i)
        if (viewText[i] == QLatin1Char('\r'))
            ++carriageReturns;
    return offset - carriageReturns;
}

} // namespace view
