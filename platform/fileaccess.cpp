/*
 * Finds facts about names on disk through stat and lstat: regular files, block devices and, for
 * messages, what stands at a name that is not a regular file. Device sizes come from
 * engine::DeviceByteSource, and a refused device gets a message naming who may read it.
 * formatStamp writes times in one fixed form in every locale.
 */
#include "platform/fileaccess.h"

#include "engine/byte_source.h"
#include "engine/filenames.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

std::optional<FileFacts> regularFileFacts(const QByteArray& name, QString* error) {
    if (name.isEmpty()) {
        if (error)
            *error = QStringLiteral("No file name");
        return std::nullopt;
    }
    struct stat st {};
    // stat follows links, so a link to a regular file gives that file's facts; a failure gives the
    // system's text for errno.
    if (::stat(name.constData(), &st) != 0) {
        if (error)
            *error = engine::errnoText(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        if (error)
            *error = engine::kNotRegularFile;
        return std::nullopt;
    }
    FileFacts facts;
    facts.size = static_cast<std::int64_t>(st.st_size);
    // Whole seconds only; the nanoseconds of the time are dropped.
    facts.modified = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
    return facts;
}

bool isBlockDevice(const QByteArray& name) {
    struct stat st {};
    // An empty name fails before stat is called.
    return !name.isEmpty() && ::stat(name.constData(), &st) == 0 && S_ISBLK(st.st_mode);
}

namespace {

// Why a block device cannot be read by this user, and who may: the group its
// node lets read it ("disk" on most systems), or root alone.
QString whoMayReadDevice(const struct stat& node) {
    // Only when the group may read the node is the group named; a failed lookup or no group found
    // falls back to the root-only message.
    if ((node.st_mode & S_IRGRP) != 0) {
        std::vector<char> buffer(16384);
        struct group entry {};
        struct group* found = nullptr;
        if (::getgrgid_r(node.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
            return QStringLiteral("permission denied: block devices are readable by root and "
                                  "by the members of the group %1")
                .arg(QString::fromLocal8Bit(found->gr_name));
    }
    return QStringLiteral("permission denied: this block device is readable by root only");
}

} // namespace

std::optional<FileFacts> blockDeviceFacts(const QByteArray& name, QString* error) {
    struct stat node {};
    // A missing name, a failed stat and a node of another kind all give the same message.
    if (name.isEmpty() || ::stat(name.constData(), &node) != 0 || !S_ISBLK(node.st_mode)) {
        if (error)
            *error = engine::kNotBlockDevice;
        return std::nullopt;
    }
    const std::optional<engine::ByteNumber> size = engine::DeviceByteSource(name).size(error);
    if (!size) {
        // Checked with the effective user and group ids; only a plain EACCES replaces the message
        // that size() left, and other failures keep it.
        if (::faccessat(AT_FDCWD, name.constData(), R_OK, AT_EACCESS) != 0 && errno == EACCES &&
            error)
            *error = whoMayReadDevice(node);
        return std::nullopt;
    }
    FileFacts facts;
    facts.size = *size;
    facts.modified = QDateTime::fromSecsSinceEpoch(node.st_mtim.tv_sec);
    return facts;
}

namespace {

// Where the link leads, as an absolute path: its target, from the link's
// own folder when the target is relative.
QString linkTarget(const QByteArray& link) {
    // readlink writes no terminating zero, so the result is cut to the n bytes it returned.
    QByteArray target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(link.constData(), target.data(), target.size());
    if (n <= 0)
        return {};
    target.truncate(n);
    QString path = engine::decodeFileName(target);
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QFileInfo(engine::decodeFileName(link)).absolutePath() + QLatin1Char('/'));
    path = QDir::cleanPath(path);
    // A trailing slash is dropped except for the root "/" itself.
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

QString describeIfNotRegular(const QByteArray& name) {
    struct stat own {};
    if (::lstat(name.constData(), &own) != 0)
        return {}; // nothing there
    struct stat target {};
    // lstat saw the name itself; stat here follows any links to where they lead, and failing means
    // a dangling link.
    const bool leads = ::stat(name.constData(), &target) == 0;
    if (leads && S_ISREG(target.st_mode))
        return {};
    const auto kind = [](mode_t mode) {
        if (S_ISDIR(mode))
            return QStringLiteral("a folder");
        if (S_ISFIFO(mode))
            return QStringLiteral("a named pipe (FIFO)");
        if (S_ISSOCK(mode))
            return QStringLiteral("a socket");
        if (S_ISCHR(mode) || S_ISBLK(mode))
            return QStringLiteral("a device");
        return QStringLiteral("a special file");
    };
    // Not a link: the name's own kind is reported.
    if (!S_ISLNK(own.st_mode))
        return kind(own.st_mode);
    if (!leads)
        return QStringLiteral("a link to \"%1\", which leads to no file").arg(linkTarget(name));
    return QStringLiteral("a link to \"%1\", which is %2")
        .arg(linkTarget(name), kind(target.st_mode));
}

QString describeIfNotRegular(const QString& path) {
    return describeIfNotRegular(engine::encodeFileName(path));
}

QString formatStamp(const QDateTime& when) {
    // Month, day, year: written with "/" and ":" in every locale, so that the
    // order is recognised (a dotted 11.02.22 reads as the 11th of February).
    const QDateTime local = when.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    const auto two = [](int v) {
        // Two digits with a leading zero, the year cut to its last two: 2024 gives "24", 7 gives
        // "07".
        return QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0'));
    };
    // 5 March 2024 at 14:07 local time gives "03/05/24 14:07".
    return two(d.month()) + QLatin1Char('/') + two(d.day()) + QLatin1Char('/') + two(d.year()) +
           QLatin1Char(' ') + two(t.hour()) + QLatin1Char(':') + two(t.minute());
}

} // namespace platform
