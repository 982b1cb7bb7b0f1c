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
    if (facts->size > kLargestBrowsableFile)
        return {std::nullopt,
                QStringLiteral("The file \"%1\" is too large to browse. TARVO shows files of up to "
                               "2,147,483,647 bytes.")
                    .arg(shownInOrder(path)),
                QStringLiteral("Too large: TARVO shows files of up to 2,147,483,647 bytes")};
    const auto size = static_cast<std::int32_t>(facts->size);
    const std::int64_t wanted = std::min<std::int64_t>(std::max(firstLength, 0), size);
    QByteArray first(static_cast<qsizetype>(wanted), '\0');
    const std::int64_t got = readAt(path, 0, first.data(), wanted, &error);
    if (got != wanted) {
        if (got >= 0)
            error = kShorterThanSelected;
        return {std::nullopt, readFailure(path, error), sentenceStart(error)};
    }
    return {CheckedFile{path, size, formatStamp(facts->modified), first}, {}, {}};
}

PageRead readPage(const QString& path, std::int32_t pageStart, std::int32_t fileSize,
                  int pageSize) {
    const std::int64_t wanted =
        std::clamp<std::int64_t>(std::int64_t{fileSize} - pageStart + 1, 0, pageSize);
    QByteArray bytes(static_cast<qsizetype>(wanted), '\0');
    QString error;
    const std::int64_t got =
        readAt(path, std::int64_t{pageStart} - 1, bytes.data(), wanted, &error);
    if (got == wanted)
        return {bytes, {}};
    if (got >= 0)
        error = kShorterThanSelected;
    return {std::nullopt, readFailure(path, error)};
}

} // namespace platform
