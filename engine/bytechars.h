#pragma once
#include <QByteArray>
#include <QChar>
#include <QString>
#include <cstdint>
#include <optional>

// One table maps the 256 byte codes to the characters the user sees, and
// back for typed search text: Windows-1252 for the printable codes, the
// classic PC glyphs for the control codes.
namespace engine {

// The character shown for a byte's own code.
[[nodiscard]] QChar byteChar(std::uint8_t code);
// The character shown in the view and the details window: codes 0, 8, 9, 10
// and 13 show as the character of code 1.
[[nodiscard]] QChar displayChar(std::uint8_t code);
// The byte a character stands for, if any: both the glyph shown for a byte
// and the code page's own character for it (TAB, U+007F, the soft hyphen,
// the C1 controls of the five unassigned codes) stand for that byte.
[[nodiscard]] std::optional<std::uint8_t> charToByte(QChar ch);
// Typed text as bytes; nullopt when a character has no byte.
[[nodiscard]] std::optional<QByteArray> textToBytes(const QString& text);
// Bytes as the characters of the table (code 0 as U+0000).
[[nodiscard]] QString bytesToText(const QByteArray& bytes);
// Bytes as the view and the details window show them (displayChar), for copying.
[[nodiscard]] QString bytesToShownText(const QByteArray& bytes);
// Bytes as upper-case hex pairs with one blank between them: "41 42 0D 0A".
[[nodiscard]] QString bytesToHexPairs(const QByteArray& bytes);

} // namespace engine
