/*
 * Builds the values-table rows from up to kValueBytes bytes that start at the chosen byte. Bytes
 * wraps them with the count that lies in the file, so each decoder checks has() before reading and
 * asks lack() why it cannot. valuesAt appends one row per caption, each taking
 * captions[rows.size()], so its order of calls must match valueCaptions. Rows whose byte order
 * matters get a text for each order; the others span both. valueText, valueCellName and
 * valuesAsText read finished rows back for copying and screen readers.
 */
#include "details/values.h"

#include "engine/bytenumber.h"

#include <QChar>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>

namespace details {

namespace {

// A ten-byte LEB128 holds up to 70 bits.
using Wide = engine::UnsignedWide;

// leb128 stops after this many bytes; if each still has its continuation bit set, the value reads
// incomplete.
constexpr int kLebMaxBytes = 10;
// 0001-01-01 00:00:00 and 9999-12-31 23:59:59 UTC in seconds since 1970:
// the years that the four-digit form can write.
constexpr std::int64_t kFirstSecond = -62135596800;
constexpr std::int64_t kLastSecond = 253402300799;
// Seconds from 1601-01-01 to 1970-01-01, and FILETIME's ticks in a second.
constexpr std::int64_t kFileTimeEpochOffset = 11644473600;
constexpr std::uint64_t kTicksPerSecond = 10000000;

const QString kOutOfRange = QStringLiteral("out of range");
const QString kInvalid = QStringLiteral("invalid");
const QString kIncomplete = QStringLiteral("incomplete");

// The bytes from the chosen one on, and what stands after those read.
class Bytes {
  public:
    // Keeps at most kValueBytes bytes and raises inFile_ to at least that count, so bytes that
    // were read can never be reported as lying past the end.
    Bytes(std::span<const unsigned char> bytes, int inFile)
        : bytes_(bytes.first(std::min<std::size_t>(bytes.size(), kValueBytes))),
          inFile_(std::max(inFile, static_cast<int>(bytes_.size()))) {}

    [[nodiscard]] int size() const { return static_cast<int>(bytes_.size()); }
    [[nodiscard]] unsigned char operator[](int i) const {
        return bytes_[static_cast<std::size_t>(i)];
    }
    // count is a length from byte 0: has(4) means bytes 0 to 3 were read.
    [[nodiscard]] bool has(int count) const { return count <= size(); }
    // Why a value of `count` bytes cannot be read: the file ends, or a byte is unreadable.
    [[nodiscard]] const QString& lack(int count) const {
        // With 6 bytes read and 10 in the file, lack(8) is kUnreadable and lack(12) is kPastEnd.
        return count > inFile_ ? kPastEnd : kUnreadable;
    }
    // `width` bytes from `from` on as an unsigned number in one byte order.
    [[nodiscard]] std::uint64_t number(int from, int width, bool little) const {
        // Builds the value from its most significant byte: big-endian takes the bytes in order,
        // little-endian backwards, so 01 02 gives 0x0102 or 0x0201. Widths stay at 8 or less, and
        // callers check has() first.
        std::uint64_t v = 0;
        for (int i = 0; i < width; ++i)
            v = v << 8 | (*this)[little ? from + width - 1 - i : from + i];
        return v;
    }

  private:
    std::span<const unsigned char> bytes_;
    int inFile_;
};

// Narrowing to a signed T reads the bits as two's complement: raw 0xFFFF as int16_t gives -1.
template <typename T> QString integer(std::uint64_t raw) {
    return QString::number(static_cast<T>(raw));
}

template <typename F> QString floating(F value) {
    // Every NaN reads the same: its sign and payload say nothing as a number.
    if (std::isnan(value))
        return QStringLiteral("nan");
    // to_chars without a format writes the shortest text that reads back to the same value, such
    // as 0.1 for 0.1f, or inf.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, written.ptr - text);
}

// "YYYY-MM-DD HH:MM:SS" of a second since 1970 between kFirstSecond and kLastSecond.
QString civilTime(std::int64_t seconds) {
    constexpr std::int64_t kDay = 86400;
    // Rounds the day down, not toward zero, so -1 second gives day -1 and inDay 86399: 1969-12-31
    // 23:59:59.
    const std::int64_t days = seconds / kDay - (seconds % kDay < 0 ? 1 : 0);
    const std::int64_t inDay = seconds - days * kDay;
    // sys_days counts days from 1970-01-01, so year_month_day turns the day number into a
    // proleptic Gregorian date.
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
    return QString::asprintf("%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                             static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                             static_cast<int>(inDay / 3600), static_cast<int>(inDay / 60 % 60),
                             static_cast<int>(inDay % 60));
}

QString unixTime(std::int64_t seconds) {
    // Any 32-bit count lies within these bounds; only the 64-bit row can read out of range.
    if (seconds < kFirstSecond || seconds > kLastSecond)
        return kOutOfRange;
    return civilTime(seconds) + QStringLiteral(" UTC");
}

QString fileTime(std::uint64_t ticks) {
    // Whole seconds of any 64-bit tick count fit a signed 64-bit number.
    const std::uint64_t whole = ticks / kTicksPerSecond;
    const auto seconds = static_cast<std::int64_t>(whole) - kFileTimeEpochOffset;
    // No lower check is needed: even 0 ticks, in 1601, lies after kFirstSecond.
    if (seconds > kLastSecond)
        return kOutOfRange;
    return civilTime(seconds) +
           QStringLiteral(".%1 UTC").arg(ticks % kTicksPerSecond, 7, 10, QLatin1Char('0'));
}

// A date word and a time word as FAT writes them.
QString dosDateTime(unsigned date, unsigned time) {
    // The date word holds years since 1980 in bits 9-15, month in 5-8 and day in 0-4; the time
    // word holds hour in 11-15, minute in 5-10 and halved seconds in 0-4. Date 0x0021 gives
    // 1980-01-01.
    const std::chrono::year_month_day day{std::chrono::year{1980 + static_cast<int>(date >> 9)},
                                          std::chrono::month{date >> 5 & 15},
                                          std::chrono::day{date & 31}};
    const unsigned hour = time >> 11;
    const unsigned minute = time >> 5 & 63;
    const unsigned second = (time & 31) * 2;
    // ok() rejects month 0 or 13-15 and days past the month's end, such as day 0; hours 24-31,
    // minutes 60-63 or seconds 60-62 are invalid too.
    if (!day.ok() || hour > 23 || minute > 59 || second > 59)
        return kInvalid;
    return QString::asprintf("%04d-%02u-%02u %02u:%02u:%02u", static_cast<int>(day.year()),
                             static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()),
                             hour, minute, second);
}

// Little-endian: the first three fields in the byte order Windows stores them.
QString guid(const Bytes& b, bool little) {
    // Fields of 4, 2, 2, 2 and 6 bytes; ordered(16) has already checked all 16 are present.
    QString text = QStringLiteral("{");
    const auto hex = [&text](std::uint64_t v, int digits) {
        text += QStringLiteral("%1").arg(v, digits, 16, QLatin1Char('0')).toUpper();
    };
    hex(b.number(0, 4, little), 8);
    text += QLatin1Char('-');
    hex(b.number(4, 2, little), 4);
    text += QLatin1Char('-');
    hex(b.number(6, 2, little), 4);
    text += QLatin1Char('-');
    hex(b.number(8, 2, false), 4);
    text += QLatin1Char('-');
    hex(b.number(10, 6, false), 12);
    return text + QLatin1Char('}');
}

// Built digit by digit because Wide may be wider than QString::number takes; the do-while writes
// "0" for zero.
QString wideDecimal(Wide v, bool negative) {
    QString digits;
    do {
        digits.prepend(QLatin1Char(static_cast<char>('0' + static_cast<int>(v % 10))));
        v /= 10;
    } while (v != 0);
    return negative ? QLatin1Char('-') + digits : digits;
}

// Each byte adds its low seven bits at 7 * i, and a clear top bit ends the value: E5 8E 26 gives
// 101 + 1792 + 622592 = 624485.
QString leb128(const Bytes& b, bool isSigned) {
    Wide value = 0;
    for (int i = 0; i < kLebMaxBytes; ++i) {
        if (!b.has(i + 1))
            return b.lack(i + 1) == kPastEnd ? kIncomplete : kUnreadable;
        value |= static_cast<Wide>(b[i] & 0x7F) << (7 * i);
        if (b[i] & 0x80)
            continue;
        const int bits = 7 * (i + 1);
        // Bit 6 of the last byte is the sign: signed 7F has 7 bits and value 127, so it reads
        // -(128 - 127) = -1.
        if (!isSigned || !(b[i] & 0x40))
            return wideDecimal(value, false);
        // Negative: the magnitude of value - 2^bits.
        return wideDecimal((static_cast<Wide>(1) << bits) - value, true);
    }
    return kIncomplete;
}

QString character(char32_t code) {
    // At least four hex digits: code 0x41 is named U+0041.
    const QString name =
        QStringLiteral("U+%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0')).toUpper();
    // Controls, formats, separators and code points without a character
    // show by their code alone.
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return name;
    default:
        return QString::fromUcs4(&code, 1) + QLatin1Char(' ') + name;
    }
}

// Decodes one sequence at byte 0: C2-DF, E0-EF and F0-F4 start two, three or four bytes; 80-C1 and
// F5-FF cannot start one and read invalid.
QString utf8(const Bytes& b) {
    const unsigned lead = b[0];
    int length = 1;
    char32_t code = lead;
    // The second byte's range rules out overlong forms, surrogates and codes past U+10FFFF.
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead < 0x80)
        return character(code);
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        // E0 needs a second byte of A0 or more and ED allows at most 9F; F0 needs 90 or more and
        // F4 at most 8F.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return kInvalid;
    }
    for (int i = 1; i < length; ++i) {
        // A sequence cut short reports why its bytes are missing rather than invalid.
        if (!b.has(i + 1))
            return b.lack(i + 1);
        const unsigned next = b[i];
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return kInvalid;
        // E2 82 AC gives 0x2, then 0x82, then 0x20AC: U+20AC.
        code = code << 6 | (next & 0x3F);
    }
    return character(code);
}

QString utf16(const Bytes& b, bool little) {
    const auto first = static_cast<char32_t>(b.number(0, 2, little));
    // A low surrogate with no high one before it is invalid.
    if (first >= 0xDC00 && first <= 0xDFFF)
        return kInvalid;
    if (first < 0xD800 || first > 0xDBFF)
        return character(first);
    if (!b.has(4))
        return b.lack(4);
    const auto second = static_cast<char32_t>(b.number(2, 2, little));
    if (second < 0xDC00 || second > 0xDFFF)
        return kInvalid;
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    return character(0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00));
}

} // namespace

// 19 captions; valuesAt reserves one row for each.
const std::vector<QString>& valueCaptions() {
    static const std::vector<QString> captions = {
        QStringLiteral("Int8"),     QStringLiteral("UInt8"),         QStringLiteral("Int16"),
        QStringLiteral("UInt16"),   QStringLiteral("Int32"),         QStringLiteral("UInt32"),
        QStringLiteral("Int64"),    QStringLiteral("UInt64"),        QStringLiteral("Float32"),
        QStringLiteral("Float64"),  QStringLiteral("Unix time 32"),  QStringLiteral("Unix time 64"),
        QStringLiteral("FILETIME"), QStringLiteral("DOS date/time"), QStringLiteral("GUID"),
        QStringLiteral("ULEB128"),  QStringLiteral("SLEB128"),       QStringLiteral("UTF-8"),
        QStringLiteral("UTF-16")};
    return captions;
}

QString valueText(const ValueRow& row, bool bigEndian) {
    // A spanning row keeps its one text in littleEndian, so either order gives it.
    return bigEndian && !row.spans ? row.bigEndian : row.littleEndian;
}

QString valueCellName(const ValueRow& row, bool bigEndian) {
    // The byte order is left out of the name where it does not matter.
    if (row.spans)
        return row.caption + QStringLiteral(": ") + row.littleEndian;
    return row.caption +
           (bigEndian ? QStringLiteral(" big-endian: ") : QStringLiteral(" little-endian: ")) +
           valueText(row, bigEndian);
}

QString valuesAsText(const std::vector<ValueRow>& rows) {
    QString text;
    for (const ValueRow& row : rows)
        text += row.caption + QLatin1Char('\t') + valueText(row, false) + QLatin1Char('\t') +
                valueText(row, true) + QLatin1Char('\n');
    return text;
}

std::vector<ValueRow> valuesAt(std::span<const unsigned char> bytes, int bytesInFile) {
    const Bytes b(bytes, bytesInFile);
    const auto& captions = valueCaptions();
    std::vector<ValueRow> rows;
    rows.reserve(captions.size());

    const auto spanning = [&](const QString& text) {
        rows.push_back({captions[rows.size()], text, QString(), true});
    };
    // A row of `width` bytes in each byte order, the text made from the bytes in that order.
    const auto ordered = [&](int width, auto text) {
        // Short of bytes, both orders get the same reason and the text lambda is never called, so
        // decoders never read past what has() allows.
        if (!b.has(width)) {
            const QString& lack = b.lack(width);
            rows.push_back({captions[rows.size()], lack, lack, false});
            return;
        }
        // text(true) is the little-endian text, so it fills littleEndian.
        rows.push_back({captions[rows.size()], text(true), text(false), false});
    };
    // A number of `width` bytes, its text made from its value in each byte order.
    const auto number = [&](int width, auto text) {
        ordered(width, [&](bool little) { return text(b.number(0, width, little)); });
    };

    // One byte has no order; the unsigned char prints as 0 to 255, the int8_t as -128 to 127.
    if (b.has(1)) {
        spanning(QString::number(static_cast<std::int8_t>(b[0])));
        spanning(QString::number(b[0]));
    } else {
        spanning(b.lack(1));
        spanning(b.lack(1));
    }
    number(2, integer<std::int16_t>);
    number(2, integer<std::uint16_t>);
    number(4, integer<std::int32_t>);
    number(4, integer<std::uint32_t>);
    number(8, integer<std::int64_t>);
    number(8, integer<std::uint64_t>);
    // bit_cast reads the bits as an IEEE float instead of converting the integer's value.
    number(4, [](std::uint64_t v) {
        return floating(std::bit_cast<float>(static_cast<std::uint32_t>(v)));
    });
    number(8, [](std::uint64_t v) { return floating(std::bit_cast<double>(v)); });
    // Cast to int32 so 32-bit times before 1970 come out negative.
    number(4, [](std::uint64_t v) { return unixTime(static_cast<std::int32_t>(v)); });
    number(8, [](std::uint64_t v) { return unixTime(static_cast<std::int64_t>(v)); });
    number(8, fileTime);
    // The date word comes first, then the time word, each read in the row's order.
    ordered(4, [&](bool little) {
        return dosDateTime(static_cast<unsigned>(b.number(0, 2, little)),
                           static_cast<unsigned>(b.number(2, 2, little)));
    });
    ordered(16, [&](bool little) { return guid(b, little); });
    // LEB128 and UTF-8 are defined byte by byte, so these rows span both orders.
    spanning(b.has(1) ? leb128(b, false) : b.lack(1));
    spanning(b.has(1) ? leb128(b, true) : b.lack(1));
    spanning(b.has(1) ? utf8(b) : b.lack(1));
    // UTF-16 code units depend on byte order, so this row gets a text for each.
    ordered(2, [&](bool little) { return utf16(b, little); });
    return rows;
}

} // namespace details
