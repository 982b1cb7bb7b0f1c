#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <variant>

// Typed search text as the bytes of a text encoding, with what the string
// search needs to ignore case in it.
namespace engine {

// Windows-1252 goes through the byte table, the others through Qt's codecs.
enum class TextEncoding { Windows1252, Utf8, Utf16LE, Utf16BE };

inline constexpr std::array<TextEncoding, 4> kTextEncodings = {
    TextEncoding::Windows1252, TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE};

// "Windows-1252", "UTF-8", "UTF-16LE", "UTF-16BE": shown in the criteria
// dialog and kept in the history.
[[nodiscard]] QString encodingName(TextEncoding encoding);
// The encoding of a name as encodingName gives it; nothing for another text.
[[nodiscard]] std::optional<TextEncoding> encodingFromName(const QString& name);

// A text as bytes. With case ignored in an encoding other than Windows-1252,
// alternative holds each byte's value in the character's other case (the
// byte itself where the character has no partner of the same length), and
// unitStarts is non-zero at the first byte of each character; otherwise both
// are empty (Windows-1252's letter pairs are the string search's own).
struct EncodedText {
    QByteArray bytes;
    QByteArray alternative;
    QByteArray unitStarts;
};

// The first character that the encoding cannot hold: a character no byte
// stands for in Windows-1252, a lone surrogate in the others.
struct Unencodable {
    char32_t character;
};

[[nodiscard]] std::variant<EncodedText, Unencodable>
encodeText(const QString& text, TextEncoding encoding, bool matchCase);

// The number of bytes the text takes in the encoding. A character that the
// encoding cannot hold counts as one byte in Windows-1252 and as the
// replacement character in the others.
[[nodiscard]] qsizetype encodedLength(const QString& text, TextEncoding encoding);

// Bytes of the encoding as text (Windows-1252 through the byte table).
[[nodiscard]] QString decodeText(const QByteArray& bytes, TextEncoding encoding);

} // namespace engine
