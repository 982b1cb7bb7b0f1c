#include "core/bytenumberstyle.h"

namespace core {

namespace {

// The value of digits in a base; none when a character is not such a digit,
// there is none, or the value passes the largest byte number.
std::optional<ByteNumber> parseDigits(QStringView digits, int base) {
    if (digits.isEmpty())
        return std::nullopt;
    ByteNumber v = 0;
    bool tooLarge = false;
    for (QChar ch : digits) {
        const int d = QStringLiteral("0123456789ABCDEF").indexOf(ch.toUpper());
        if (d < 0 || d >= base || ch.unicode() > 127)
            return std::nullopt;
        // Every character is still checked once the value is past 63 bits.
        if (tooLarge || v > (kMaxByteNumber - d) / base)
            tooLarge = true;
        else
            v = v * base + d;
    }
    if (tooLarge)
        return std::nullopt;
    return v;
}

} // namespace

QString ByteNumberStyle::number(ByteNumber n) const {
    if (!hexOffsets())
        return QString::number(n);
    return QStringLiteral("0x") +
           QStringLiteral("%1").arg(n - 1, hexDigits(), 16, QLatin1Char('0')).toUpper();
}

QString ByteNumberStyle::heading(ByteNumber n) const {
    if (!hexOffsets())
        return QStringLiteral("%1").arg(n, headingWidth(), 10, QLatin1Char('0'));
    return number(n).rightJustified(headingWidth(), QLatin1Char(' '));
}

QString ByteNumberStyle::range(ByteNumber first, ByteNumber last) const {
    return number(first) + QLatin1Char('-') + number(last);
}

QString ByteNumberStyle::describe(NumberStyle style) {
    return style == NumberStyle::HexOffsets ? QStringLiteral("Offsets from 0 (hex)")
                                            : QStringLiteral("Byte numbers from 1 (decimal)");
}

std::optional<ByteNumber> ByteNumberStyle::parse(QStringView text) {
    const QStringView trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return parseDigits(trimmed, 10);
    const auto offset = parseDigits(trimmed.mid(2), 16);
    // The largest offset there can be is one less than the largest byte number.
    if (!offset || *offset == kMaxByteNumber)
        return std::nullopt;
    return *offset + 1;
}

} // namespace core
