#include "platform/filenames.h"

#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <dirent.h>

namespace platform {

namespace {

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
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > s.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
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
    const auto flush = [&](qsizetype end) {
        out.append(name.mid(runStart, end - runStart).toUtf8());
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool paired = QChar::isHighSurrogate(c) && i + 1 < name.size() &&
                            QChar::isLowSurrogate(name[i + 1].unicode());
        if (paired) {
            ++i;
            continue;
        }
        if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
            flush(i);
            out.append(static_cast<char>(c - kEscapeBase));
            runStart = i + 1;
        }
    }
    flush(name.size());
    return out;
}

bool isBidiControl(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

QString shownInOrder(const QString& text) {
    QString out;
    bool rightToLeft = false;
    for (const char32_t c : text.toUcs4()) {
        if (isBidiControl(c)) {
            out += QStringLiteral("<U+%1>").arg(
                QString::number(static_cast<uint>(c), 16).toUpper().rightJustified(4, u'0'));
            continue;
        }
        const auto direction = QChar::direction(c);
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
    DIR* dir = ::opendir(encodeFileName(folder).constData());
    if (!dir)
        return path;
    QString found;
    int matches = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (QFile::decodeName(raw) == info.fileName()) {
            ++matches;
            found = decodeFileName(raw);
        }
    }
    ::closedir(dir);
    // Two names that read the same cannot be told apart: neither is taken.
    if (matches != 1)
        return path;
    return folder == QLatin1String("/") ? folder + found : folder + QLatin1Char('/') + found;
}

} // namespace platform
