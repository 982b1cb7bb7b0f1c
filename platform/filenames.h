#pragma once
#include <QByteArray>
#include <QString>

// File names as the system holds them: bytes, read as UTF-8 (as Qt reads
// them on this system). A name that is no valid UTF-8 still names its own file: each byte that is not
// part of a valid character is kept as the code U+DC80..U+DCFF (an unpaired
// surrogate, which no valid name decodes to) and written back as that byte.
namespace platform {

[[nodiscard]] QString decodeFileName(const QByteArray& name);
[[nodiscard]] QByteArray encodeFileName(const QString& name);

} // namespace platform

namespace platform {

// A path whose file name came through Qt's own decoding (the file dialog's
// list), which turns bytes that are no valid character into U+FFFD and so
// names no file or another one: the name of the one file in that folder that
// Qt decodes to the same text, as decodeFileName gives it. Any other path is
// returned as it is.
[[nodiscard]] QString recoverFileName(const QString& path);

} // namespace platform
