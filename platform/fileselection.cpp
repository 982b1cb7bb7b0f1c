#include "platform/fileselection.h"

#include "engine/filenames.h"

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
    // The name is encoded here once; whatever reads the file later opens these bytes.
    const QByteArray name = engine::encodeFileName(path);
    QString error;
    std::optional<FileFacts> facts = regularFileFacts(name, &error);
    std::shared_ptr<const engine::ByteSource> source;
    if (facts) {
        source = std::make_shared<const engine::FileByteSource>(name);
    } else if (isBlockDevice(name)) {
        // A disk or a partition is read like a file of the size it gives.
        facts = blockDeviceFacts(name, &error);
        if (!facts)
            return {std::nullopt, readFailure(path, error), sentenceStart(error)};
        source = std::make_shared<const engine::DeviceByteSource>(name);
    } else {
        const QString kind = describeIfNotRegular(name);
        return {std::nullopt,
                {},
                kind.isEmpty() ? sentenceStart(error)
                               : QStringLiteral("Is %1, not a regular file").arg(kind)};
    }
    const engine::ByteNumber size = facts->size;
    const engine::ByteNumber wanted = std::min<engine::ByteNumber>(std::max(firstLength, 0), size);
    std::optional<QByteArray> first = engine::readExactly(*source, 0, wanted, &error);
    if (!first)
        return {std::nullopt, readFailure(path, error), sentenceStart(error)};
    return {
        CheckedFile{path, std::move(source), size, formatStamp(facts->modified), std::move(*first)},
        {},
        {}};
}

PageRead readPage(const engine::ByteSource& source, const QString& path,
                  engine::ByteNumber pageStart, engine::ByteNumber fileSize, int pageSize) {
    // fileSize - pageStart, not fileSize + 1: the sum can pass the largest byte number.
    const engine::ByteNumber wanted =
        fileSize < pageStart ? 0
                             : std::min<engine::ByteNumber>(fileSize - pageStart, pageSize - 1) + 1;
    QString error;
    std::optional<QByteArray> bytes = engine::readExactly(source, pageStart - 1, wanted, &error);
    if (bytes)
        return {std::move(bytes), {}};
    return {std::nullopt, readFailure(path, error)};
}

} // namespace platform
