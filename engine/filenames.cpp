/*
 * Turns a file name's bytes into a QString and back. Decoding appends each valid UTF-8 character
 * as itself and each other byte as U+DC00 plus its value. Encoding writes the string as UTF-8,
 * except that each code U+DC80..U+DCFF becomes its single byte again. Only bytes 0x80..0xFF are
 * ever escaped, because any byte below 0x80 decodes as itself.
 */
#include "engine/filenames.h"

namespace engine {

namespace {

// Adding a byte's value gives its escape code: byte 0x9C becomes U+DC9C.
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at `at`, or 0.
int validSequence(const QByteArray& s, qsizetype at, char32_t* code) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        *code = lead;
        return 1;
    }
    // C0 and C1 could only lead overlong two-byte forms, and F5..FF would lead codes past
    // U+10FFFF, so those lead bytes are refused at once.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is invalid, so only its lead byte is escaped.
    if (at + length > s.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 gives 0, below 0x800), codes past U+10FFFF and surrogates,
    // so no valid sequence decodes to an escape code.
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code = value;
    return length;
}

} // namespace

QString decodeFileName(const QByteArray& name) {
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size();) {
        char32_t code = 0;
        const int length = validSequence(name, i, &code);
        // Only the bad lead byte is escaped; the byte after it is tried again as a lead of its
        // own.
        if (length == 0) {
            out.append(
                QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(name[i]))));
            ++i;
            continue;
        }
        const char32_t one[] = {code};
        out.append(QString::fromUcs4(one, 1));
        i += length;
    }
    return out;
}

QByteArray encodeFileName(const QString& name) {
    QByteArray out;
    out.reserve(name.size());
    qsizetype runStart = 0;
    // Writes the characters since the last escape as UTF-8.
    const auto flush = [&](qsizetype end) {
        out.append(name.mid(runStart, end - runStart).toUtf8());
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // A valid surrogate pair is stepped over whole, so that its low half is never taken for an
        // escape; the pair is encoded later, with the rest of its run.
        const bool paired = QChar::isHighSurrogate(c) && i + 1 < name.size() &&
                            QChar::isLowSurrogate(name[i + 1].unicode());
        if (paired) {
            ++i;
            continue;
        }
        // Each escape closes the current run and is written as one byte: U+DCFE becomes 0xFE.
        if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
            flush(i);
            out.append(static_cast<char>(c - kEscapeBase));
            runStart = i + 1;
        }
    }
    flush(name.size());
    return out;
}

} // namespace engine
