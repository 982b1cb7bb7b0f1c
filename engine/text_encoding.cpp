/*
 * Converts search text to the bytes of one of four encodings, measures its encoded length and
 * decodes bytes back. Windows-1252 goes through the byte table; the other encodings go through
 * Qt's stateless converters, chosen by qtEncoding. Every routine walks the text through
 * eachCharacter, so a lone surrogate is treated the same way throughout. When case is ignored,
 * encodeText also builds each byte's other-case value and a marker on each character's first byte,
 * kept aligned with bytes.
 */
#include "engine/text_encoding.h"

#include "engine/bytechars.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace engine {

namespace {

// Indexed by the enum's value, so the order must match TextEncoding's.
constexpr std::array<const char*, 4> kNames = {"Windows-1252", "UTF-8", "UTF-16LE", "UTF-16BE"};

QStringConverter::Encoding qtEncoding(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf16LE:
        return QStringConverter::Utf16LE;
    case TextEncoding::Utf16BE:
        return QStringConverter::Utf16BE;
    // Windows1252 also lands here, but every caller handles it before reaching a Qt codec.
    default:
        return QStringConverter::Utf8;
    }
}

// The characters of a text in order; a surrogate without its partner stands
// as itself (0xD800 to 0xDFFF).
template <typename Visit> void eachCharacter(const QString& text, Visit visit) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            visit(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            visit(static_cast<char32_t>(c.unicode()));
        }
    }
}

bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// The other case of a character: its lower case, else its upper case, else itself.
char32_t casePartner(char32_t c) {
    const char32_t lower = QChar::toLower(c);
    return lower != c ? lower : QChar::toUpper(c);
}

} // namespace

QString encodingName(TextEncoding encoding) {
    return QString::fromLatin1(kNames[static_cast<std::size_t>(encoding)]);
}

std::optional<TextEncoding> encodingFromName(const QString& name) {
    for (TextEncoding e : kTextEncodings)
        if (name == encodingName(e))
            return e;
    return std::nullopt;
}

std::variant<EncodedText, Unencodable> encodeText(const QString& text, TextEncoding encoding,
                                                  bool matchCase) {
    EncodedText out;
    std::optional<char32_t> refused;
    if (encoding == TextEncoding::Windows1252) {
        eachCharacter(text, [&](char32_t c) {
            if (refused)
                return;
            // A lone surrogate is taken as the replacement character.
            const char32_t shown = isSurrogate(c) ? char32_t{0xFFFD} : c;
            // A character above 0xFFFF cannot be one QChar, so Windows-1252 refuses it.
            const auto byte = shown <= 0xFFFF ? charToByte(QChar(static_cast<char16_t>(shown)))
                                              : std::optional<std::uint8_t>();
            if (!byte)
                refused = shown;
            else
                out.bytes.append(static_cast<char>(*byte));
        });
        if (refused)
            return Unencodable{*refused};
        return out;
    }

    QStringEncoder encoder(qtEncoding(encoding), QStringConverter::Flag::Stateless);
    // Each character is encoded alone so that its own byte count is known for the alternative and
    // unit-start arrays.
    auto bytesOf = [&encoder](char32_t c) -> QByteArray {
        return encoder.encode(QString::fromUcs4(&c, 1));
    };
    eachCharacter(text, [&](char32_t c) {
        if (refused)
            return;
        if (isSurrogate(c)) {
            refused = c;
            return;
        }
        const QByteArray own = bytesOf(c);
        out.bytes += own;
        if (matchCase)
            return;
        const char32_t partner = casePartner(c);
        const QByteArray other = partner != c ? bytesOf(partner) : own;
        // Falling back to the character's own bytes keeps alternative the same length as bytes.
        // For example, U+0131 has the partner 'I', which is one byte in UTF-8 against two, so the
        // character's own two bytes are used.
        out.alternative += other.size() == own.size() ? other : own;
        out.unitStarts += QByteArray(own.size(), '\0');
        // This marks the character's first byte. For example, 'é' in UTF-8 appends 1 then 0.
        out.unitStarts[out.unitStarts.size() - own.size()] = '\1';
    });
    if (refused)
        return Unencodable{*refused};
    return out;
}

qsizetype encodedLength(const QString& text, TextEncoding encoding) {
    qsizetype length = 0;
    eachCharacter(text, [&](char32_t c) {
        // Windows-1252 counts one byte per character, even a character it cannot hold. For
        // example, U+20AC takes 3 bytes in UTF-8, and a character above 0xFFFF takes 4 in UTF-16
        // as a surrogate pair.
        if (encoding == TextEncoding::Windows1252)
            length += 1;
        else if (encoding == TextEncoding::Utf8)
            length += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        else
            length += c < 0x10000 ? 2 : 4;
    });
    return length;
}

QString decodeText(const QByteArray& bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Windows1252)
        return bytesToText(bytes);
    QStringDecoder decoder(qtEncoding(encoding), QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace engine
