#include "platform/fileselection.h"

#include "platform/fileaccess.h"
#include "platform/filenames.h"

#include <algorithm>

namespace platform {

namespace {

QString readFailure(const QString& path, const QString& error) {
    return QStringLiteral("The file \"%1\" could not be read: %2.").arg(shownInOrder(path), error);
}

// "no such file or directory" -> "No such file or directory".
QString sentenceStart(QString text) {
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

FileCheck checkFileForBrowsing(const QString& path, int firstLength) {
    QString error;
    const auto facts = regularFileFacts(path, &error);
    if (!facts) {
        const QString kind = describeIfNotRegular(path);
        return {std::nullopt,
                {},
                kind.isEmpty() ? sentenceStart(error)
                               : QStringLiteral("Is %1, not a regular file").arg(kind)};
    }
    const engine::ByteNumber size = facts->size;
    const engine::ByteNumber wanted = std::min<engine::ByteNumber>(std::max(firstLength, 0), size);
    QByteArray first(static_cast<qsizetype>(wanted), '\0');
    const std::int64_t got = readAt(path, 0, first.data(), wanted, &error);
    if (got != wanted) {
        if (got >= 0)
            error = kShorterThanSelected;
        return {std::nullopt, readFailure(path, error), sentenceStart(error)};
    }
    return {CheckedFile{path, size, formatStamp(facts->modified), first}, {}, {}};
}

PageRead readPage(const QString& path, engine::ByteNumber pageStart, engine::ByteNumber fileSize,
                  int pageSize) {
    // fileSize - pageStart, not fileSize + 1: the sum can pass the largest byte number.
    const engine::ByteNumber wanted =
        fileSize < pageStart ? 0
                             : std::min<engine::ByteNumber>(fileSize - pageStart, pageSize - 1) + 1;
    QByteArray bytes(static_cast<qsizetype>(wanted), '\0');
    QString error;
    const std::int64_t got = readAt(path, pageStart - 1, bytes.data(), wanted, &error);
    if (got == wanted)
        return {bytes, {}};
    if (got >= 0)
        error = kShorterThanSelected;
    return {std::nullopt, readFailure(path, error)};
}

} // namespace platform
