/*
 * Turns a value typed by the user into the bytes to search for, and names the value forms. A table
 * of the ten types gives each one's size and whether it is signed or floating. valueBytes trims
 * the text and parses it into a 64-bit pattern with integerBits or floatBits. It then lays out the
 * low bytes in the chosen order, or returns a message naming the type's range. valueFormName and
 * valueFormFromName convert between forms and names such as "Int32 LE".
 */
#include "search/valuesearch.h"

#include <QLocale>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace search {

namespace {

struct TypeRow {
    ValueType type;
    const char* name;
    int size;
    bool isSigned;
    bool isFloat;
};

// The float rows are marked signed, but every use of a row checks isFloat before isSigned.
constexpr TypeRow kRows[] = {
    {ValueType::Int8, "Int8", 1, true, false},      {ValueType::UInt8, "UInt8", 1, false, false},
    {ValueType::Int16, "Int16", 2, true, false},    {ValueType::UInt16, "UInt16", 2, false, false},
    {ValueType::Int32, "Int32", 4, true, false},    {ValueType::UInt32, "UInt32", 4, false, false},
    {ValueType::Int64, "Int64", 8, true, false},    {ValueType::UInt64, "UInt64", 8, false, false},
    {ValueType::Float32, "Float32", 4, true, true}, {ValueType::Float64, "Float64", 8, true, true},
};

const TypeRow& rowOf(ValueType type) {
    return *std::find_if(std::begin(kRows), std::end(kRows),
                         [&](const TypeRow& r) { return r.type == type; });
}

// The integer range of a row as text: "-128 to 127".
QString rangeText(const TypeRow& row) {
    if (row.isFloat)
        return row.size == 4
                   ? QStringLiteral("-3.4028234663852886e+38 to 3.4028234663852886e+38")
                   : QStringLiteral("-1.7976931348623157e+308 to 1.7976931348623157e+308");
    // Int16 gives bits 16 and max 32767, so "-32768 to 32767"; UInt16 gives "0 to 65535". Width 64
    // is taken from numeric_limits because shifting by 64 is undefined.
    const int bits = row.size * 8;
    if (!row.isSigned)
        return QStringLiteral("0 to %1").arg(bits == 64 ? std::numeric_limits<std::uint64_t>::max()
                                                        : (std::uint64_t{1} << bits) - 1);
    const std::int64_t max =
        bits == 64 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << (bits - 1)) - 1;
    return QStringLiteral("%1 to %2").arg(-max - 1).arg(max);
}

QString refusal(const TypeRow& row) {
    return row.isFloat
               ? QStringLiteral("%1 takes a decimal number from %2.").arg(row.name, rangeText(row))
               : QStringLiteral("%1 takes a whole number from %2 (or 0x and hex digits).")
                     .arg(row.name, rangeText(row));
}

// The low `size` bytes of bits, least significant first or last.
QByteArray bytesOf(std::uint64_t bits, int size, bool bigEndian) {
    // For bits 0x1234 and size 2, big-endian gives 12 34 and little-endian 34 12.
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i)
        out[bigEndian ? size - 1 - i : i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return out;
}

// Digits only: no sign, blank or + that QString's conversions would take.
bool allOf(QStringView digits, bool hex) {
    // isDigit also accepts non-ASCII digits, so only code points below 128 pass. Hex letters a to
    // f pass in either case, and an empty body is refused.
    return !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [&](QChar c) {
        return c.isDigit() && c.unicode() < 128 ? true
               : hex ? (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))
                     : false;
    });
}

std::optional<std::uint64_t> integerBits(QStringView text, const TypeRow& row) {
    // The sign is removed here, so the conversion below never sees it; "-0x80" is accepted.
    const bool negative = text.startsWith(QLatin1Char('-'));
    QStringView body = negative ? text.mid(1) : text;
    const bool hex = body.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    if (hex)
        body = body.mid(2);
    if (!allOf(body, hex))
        return std::nullopt;
    bool ok = false;
    // Magnitudes above 2^64 - 1 fail here.
    const std::uint64_t magnitude = body.toULongLong(&ok, hex ? 16 : 10);
    if (!ok)
        return std::nullopt;
    const int bits = row.size * 8;
    if (!row.isSigned) {
        const std::uint64_t max = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
        // "-0" is accepted for unsigned types as 0.
        if (negative && magnitude != 0)
            return std::nullopt;
        return magnitude <= max ? std::optional(magnitude) : std::nullopt;
    }
    // For Int8 the limit is 128, so "-128" passes and "128" is refused.
    const std::uint64_t limit = std::uint64_t{1} << (bits - 1); // |min|; max is limit - 1
    if (magnitude > (negative ? limit : limit - 1))
        return std::nullopt;
    // A negative value becomes its 64-bit two's complement, and bytesOf keeps only the low bytes:
    // -128 becomes 0x80 for Int8.
    return negative ? ~magnitude + 1 : magnitude;
}

std::optional<std::uint64_t> floatBits(QStringView text, const TypeRow& row) {
    // Digits, one point, an exponent: no "inf", "nan" or hex.
    const bool plain = std::all_of(text.begin(), text.end(), [](QChar c) {
        // Of the letters only e and E pass, which keeps out inf, nan and hex digits.
        return (c.isDigit() && c.unicode() < 128) || c == QLatin1Char('.') ||
               c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('e') ||
               c == QLatin1Char('E');
    });
    if (!plain)
        return std::nullopt;
    bool ok = false;
    // The C locale makes '.' the decimal point whatever the user's locale.
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    if (row.size == 8)
        return std::bit_cast<std::uint64_t>(value);
    // Float32 values beyond float's range are refused rather than turned into infinity. Those
    // within range round to the nearest float.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    // The 32-bit pattern is widened into the result, and bytesOf takes its 4 low bytes.
    return std::bit_cast<std::uint32_t>(static_cast<float>(value));
}

} // namespace

QString valueTypeName(ValueType type) {
    return QString::fromLatin1(rowOf(type).name);
}

QString valueFormName(ValueType type, bool bigEndian) {
    return valueTypeName(type) + (bigEndian ? QStringLiteral(" BE") : QStringLiteral(" LE"));
}

std::optional<ValueForm> valueFormFromName(const QString& name) {
    // Tries each type in both byte orders; an unknown or empty name gives nullopt.
    for (ValueType type : kValueTypes)
        for (bool big : {false, true})
            if (name == valueFormName(type, big))
                return ValueForm{type, big};
    return std::nullopt;
}

std::variant<QByteArray, QString> valueBytes(const QString& text, ValueType type, bool bigEndian) {
    const TypeRow& row = rowOf(type);
    // Blanks around the value are allowed, but blanks inside it fail the digit checks.
    const QString trimmed = text.trimmed();
    const std::optional<std::uint64_t> bits =
        row.isFloat ? floatBits(trimmed, row) : integerBits(trimmed, row);
    // A refused value comes back as the message, the QString alternative of the variant.
    if (!bits)
        return refusal(row);
    return bytesOf(*bits, row.size, bigEndian);
}

} // namespace search
