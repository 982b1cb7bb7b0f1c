#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// A path whose file name came through Qt's own decoding (the file dialog's
// list), which turns bytes that are no valid character into U+FFFD and so
// names no file or another one: the name of the one file in that folder that
// Qt decodes to the same text, as engine::decodeFileName gives it. Any other path is
// returned as it is.
[[nodiscard]] QString recoverFileName(const QString& path);

// Whether the character is one of the controls that reorder text shown
// after it (U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069).
[[nodiscard]] bool isBidiControl(char32_t c);

// Outside text (a file name, typed text) as it is shown inside a label or a
// message, in its real order: each reordering control is written as its code
// ("<U+202E>"), and text with right-to-left letters is isolated from the
// sentence around it. Text without either comes back unchanged.
[[nodiscard]] QString shownInOrder(const QString& text);

} // namespace platform
