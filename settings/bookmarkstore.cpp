/*
 * Ties a file's bookmarks to the exact file they were set on and keeps them in the settings store.
 * identifyFile stats the name for device, inode and modification time, and identityText joins
 * these with the size. A saved value is that identity text, " | ", then the marks' text, stored
 * under a key hashed from the name's bytes. Loading drops the marks whenever the stored identity
 * differs from the file's current one.
 */
#include "settings/bookmarkstore.h"

#include "engine/filenames.h"
#include "settings/settingsstore.h"

#include <QCryptographicHash>
#include <sys/stat.h>

namespace settings {

namespace {

QString identityText(const FileIdentity& file) {
    // Blank-separated, so device 2049, inode 12, size 4096 and time 5 give "2049 12 4096 5".
    return QStringLiteral("%1 %2 %3 %4")
        .arg(file.device)
        .arg(file.inode)
        .arg(file.size)
        .arg(file.modifiedNs);
}

} // namespace

std::optional<FileIdentity> identifyFile(const QString& path, core::ByteNumber size) {
    const QByteArray name = engine::encodeFileName(path);
    struct stat st {};
    // An empty encoded name or a failed stat gives no identity.
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0)
        return std::nullopt;
    // Seconds and nanoseconds merge into one count: 3 s and 250 ns give 3000000250.
    return FileIdentity{path, static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino), size,
                        std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec};
}

QString bookmarkKey(const QString& path) {
    return QLatin1Char('M') +
           QString::fromLatin1(
               QCryptographicHash::hash(engine::encodeFileName(path), QCryptographicHash::Sha1)
                   .toHex());
}

QString formatBookmarkValue(const FileIdentity& file, const core::Bookmarks& marks) {
    return identityText(file) + QStringLiteral(" | ") + marks.toText();
}

core::Bookmarks parseBookmarkValue(const QString& value, const FileIdentity& file) {
    const qsizetype bar = value.indexOf(QLatin1Char('|'));
    // Only the text before the first bar is compared, with its blanks trimmed away.
    if (bar < 0 || value.left(bar).trimmed() != identityText(file))
        return {};
    return core::Bookmarks::fromText(value.mid(bar + 1), file.size);
}

core::Bookmarks LoadBookmarks(const FileIdentity& file) {
    // No error text is wanted here: a store that cannot be read just gives no marks.
    const auto value = readStoreValue(bookmarkKey(file.path), nullptr);
    return value ? parseBookmarkValue(*value, file) : core::Bookmarks();
}

bool SaveBookmarks(const FileIdentity& file, const core::Bookmarks& marks, QString* error) {
    // A file without marks keeps no key.
    return writeStoreValue(bookmarkKey(file.path),
                           marks.empty() ? QString() : formatBookmarkValue(file, marks), error);
}

} // namespace settings
