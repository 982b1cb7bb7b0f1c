/*
 * Formats one byte code in the details window's notations; all but the character form use padded,
 * which writes the code in a base at a fixed width with leading zeros and upper-case digits.
 */
#include "details/notations.h"

#include "engine/bytechars.h"

namespace details {

namespace {
QString padded(std::uint8_t code, int width, int base) {
    return QStringLiteral("%1")
        .arg(static_cast<uint>(code), width, base, QLatin1Char('0'))
        .toUpper();
}
} // namespace

QString asciiNotation(std::uint8_t code) {
    return QString(engine::displayChar(code));
}

QString hexNotation(std::uint8_t code) {
    return padded(code, 2, 16);
}

QString decNotation(std::uint8_t code) {
    return padded(code, 3, 10);
}

QString octNotation(std::uint8_t code) {
    return padded(code, 3, 8);
}

// 65 pads to 01000001 and splits after four digits into 0100 0001.
QString binNotation(std::uint8_t code) {
    const QString bits = padded(code, 8, 2);
    return bits.left(4) + QLatin1Char(' ') + bits.mid(4);
}

} // namespace details
