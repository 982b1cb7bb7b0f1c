#pragma once
#include <QByteArray>
#include <QString>

// File names as the system holds them: bytes, read as UTF-8 (as Qt reads
// them on this system). A name that is no valid UTF-8 still names its own file: each byte that is
// not part of a valid character is kept as the code U+DC80..U+DCFF (an unpaired surrogate, which no
// valid name decodes to) and written back as that byte. Everything that opens or looks at a file by
// a name the program was given goes through these two.
namespace engine {

[[nodiscard]] QString decodeFileName(const QByteArray& name);
[[nodiscard]] QByteArray encodeFileName(const QString& name);

} // namespace engine
