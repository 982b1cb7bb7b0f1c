/*
 * Helpers for file names that come from outside: one tells reordering controls apart, one writes
 * text so a label shows it in its real order, and one finds the real file behind a name whose bad
 * bytes Qt's decoding turned into U+FFFD, by listing that name's folder.
 */
#include "platform/filenames.h"

#include "engine/filenames.h"

#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <dirent.h>

namespace platform {

bool isBidiControl(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

QString shownInOrder(const QString& text) {
    QString out;
    bool rightToLeft = false;
    for (const char32_t c : text.toUcs4()) {
        if (isBidiControl(c)) {
            // U+202E becomes "<U+202E>": hex, upper case, padded to at least four digits.
            out += QStringLiteral("<U+%1>").arg(
                QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, u'0'));
            continue;
        }
        const auto direction = QChar::direction(c);
        // One right-to-left letter anywhere is enough to isolate the whole text.
        rightToLeft = rightToLeft || direction == QChar::DirR || direction == QChar::DirAL;
        out += QString::fromUcs4(&c, 1);
    }
    if (!rightToLeft)
        return out;
    // First strong isolate ... pop directional isolate.
    return QChar(0x2068) + out + QChar(0x2069);
}

QString recoverFileName(const QString& path) {
    if (!path.contains(QChar::ReplacementCharacter))
        return path;
    const QFileInfo info(path);
    const QString folder = info.path();
    DIR* dir = ::opendir(engine::encodeFileName(folder).constData());
    if (!dir)
        return path;
    QString found;
    int matches = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        // Decoded as Qt decoded the dialog's name, so an entry with the same bad bytes compares
        // equal.
        if (QFile::decodeName(raw) == info.fileName()) {
            ++matches;
            found = engine::decodeFileName(raw);
        }
    }
    ::closedir(dir);
    // Two names that read the same cannot be told apart: neither is taken.
    if (matches != 1)
        return path;
    // In the root folder, "/" is not doubled.
    return folder == QLatin1String("/") ? folder + found : folder + QLatin1Char('/') + found;
}

} // namespace platform
