#include "engine/bytechars.h"

#include <array>
#include <unordered_map>

namespace engine {

namespace {

// Shown for the five codes that Windows-1252 leaves unassigned (81, 8D, 8F, 90, 9D).
constexpr char16_t kUnassigned = u'\u2591';

constexpr std::array<char16_t, 32> kControlGlyphs = {
    u'\0',     u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC'};

constexpr std::array<char16_t, 32> kWin1252High = {
    u'\u20AC',   kUnassigned, u'\u201A', u'\u0192', u'\u201E', u'\u2026',   u'\u2020', u'\u2021',
    u'\u02C6',   u'\u2030',   u'\u0160', u'\u2039', u'\u0152', kUnassigned, u'\u017D', kUnassigned,
    kUnassigned, u'\u2018',   u'\u2019', u'\u201C', u'\u201D', u'\u2022',   u'\u2013', u'\u2014',
    u'\u02DC',   u'\u2122',   u'\u0161', u'\u203A', u'\u0153', kUnassigned, u'\u017E', u'\u0178'};

std::array<char16_t, 256> buildTable() {
    std::array<char16_t, 256> table{};
    for (int code = 0; code < 256; ++code) {
        if (code < 0x20)
            table[code] = kControlGlyphs[code];
        else if (code == 0x7F)
            table[code] = u'\u2302';
        else if (code >= 0x80 && code < 0xA0)
            table[code] = kWin1252High[code - 0x80];
        else if (code == 0xAD)
            table[code] = u'\u2010'; // the soft hyphen is drawn with no width at all
        else
            table[code] = static_cast<char16_t>(code);
    }
    return table;
}

const std::array<char16_t, 256>& table() {
    static const std::array<char16_t, 256> t = buildTable();
    return t;
}

// The code page's own character for a byte: Latin-1 below 0x80 and from 0xA0
// on, Windows-1252 between them, and for the five unassigned codes the C1
// control character of the same number, as the system's conversion gives it.
char16_t codePageChar(int code) {
    if (code >= 0x80 && code < 0xA0 && kWin1252High[code - 0x80] != kUnassigned)
        return kWin1252High[code - 0x80];
    return static_cast<char16_t>(code);
}

// Typed characters back to bytes: each byte's glyph and its own character.
std::unordered_map<char16_t, std::uint8_t> buildReverse() {
    std::unordered_map<char16_t, std::uint8_t> reverse;
    // The bullet is both code 7's glyph and Windows-1252's 0x95 (¶ and § are
    // likewise 0xB6 and 0xA7): typed text means the printable one, so higher
    // codes are entered last and win.
    for (int code = 0; code < 256; ++code)
        if (table()[code] != kUnassigned)
            reverse[table()[code]] = static_cast<std::uint8_t>(code);
    for (int code = 0; code < 256; ++code)
        reverse.try_emplace(codePageChar(code), static_cast<std::uint8_t>(code));
    return reverse;
}

} // namespace

QChar byteChar(std::uint8_t code) {
    return QChar(table()[code]);
}

QChar displayChar(std::uint8_t code) {
    switch (code) {
    case 0:
    case 8:
    case 9:
    case 10:
    case 13:
        return byteChar(1);
    default:
        return byteChar(code);
    }
}

std::optional<std::uint8_t> charToByte(QChar ch) {
    // The placeholder stands for five codes and so for no single byte.
    static const std::unordered_map<char16_t, std::uint8_t> reverse = buildReverse();
    const auto it = reverse.find(ch.unicode());
    if (it == reverse.end())
        return std::nullopt;
    return it->second;
}

std::optional<QByteArray> textToBytes(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar ch : text) {
        const auto b = charToByte(ch);
        if (!b)
            return std::nullopt;
        bytes.append(static_cast<char>(*b));
    }
    return bytes;
}

namespace {
// Each byte as the character that `charOf` gives it.
QString charsOf(const QByteArray& bytes, QChar (*charOf)(std::uint8_t)) {
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes)
        text.append(charOf(static_cast<std::uint8_t>(c)));
    return text;
}
} // namespace

QString bytesToText(const QByteArray& bytes) {
    return charsOf(bytes, &byteChar);
}

QString bytesToShownText(const QByteArray& bytes) {
    return charsOf(bytes, &displayChar);
}

QString bytesToHexPairs(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace engine
