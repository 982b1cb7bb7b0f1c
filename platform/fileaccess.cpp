#include "platform/fileaccess.h"

#include "engine/byte_source.h"

#include "platform/filenames.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

using engine::errnoText;
using engine::preadAll;

} // namespace

std::optional<FileFacts> regularFileFacts(const QString& path, QString* error) {
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("No file name");
        return std::nullopt;
    }
    struct stat st {};
    if (::stat(encodeFileName(path).constData(), &st) != 0) {
        if (error)
            *error = errnoText(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        if (error)
            *error = QStringLiteral("not a regular file");
        return std::nullopt;
    }
    FileFacts facts;
    facts.size = static_cast<std::int64_t>(st.st_size);
    facts.modified = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
    return facts;
}

QString describeIfNotRegular(const QString& path) {
    const QByteArray name = encodeFileName(path);
    struct stat own {};
    if (::lstat(name.constData(), &own) != 0)
        return {}; // nothing there
    struct stat target {};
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
    if (!S_ISLNK(own.st_mode))
        return kind(own.st_mode);
    const QString linkTarget = QFile::symLinkTarget(path);
    if (!leads)
        return QStringLiteral("a link to \"%1\", which leads to no file").arg(linkTarget);
    return QStringLiteral("a link to \"%1\", which is %2").arg(linkTarget, kind(target.st_mode));
}

std::int64_t readAt(const QString& path, std::int64_t offset, char* buffer, std::int64_t length,
                    QString* error) {
    ReadOnlyFile file;
    if (!file.open(path, error))
        return -1;
    return file.read(offset, buffer, length, error);
}

ReadOnlyFile::~ReadOnlyFile() {
    close();
}

bool ReadOnlyFile::open(const QString& path, QString* error) {
    close();
    // O_NONBLOCK keeps a FIFO swapped in for the file from blocking the open.
    const int fd =
        ::open(encodeFileName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (error)
            *error = errnoText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error)
            *error = QStringLiteral("not a regular file");
        return false;
    }
    fd_ = fd;
    return true;
}

std::int64_t ReadOnlyFile::read(std::int64_t offset, char* buffer, std::int64_t length,
                                QString* error) {
    if (fd_ < 0) {
        if (error)
            *error = QStringLiteral("File not open");
        return -1;
    }
    return preadAll(fd_, offset, buffer, length, error);
}

void ReadOnlyFile::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

QString formatStamp(const QDateTime& when) {
    // Month, day, year: written with "/" and ":" in every locale, so that the
    // order is recognised (a dotted 11.02.22 reads as the 11th of February).
    const QDateTime local = when.toLocalTime();
    const QDate d = local.date();
    const QTime t = local.time();
    const auto two = [](int v) {
        return QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0'));
    };
    return two(d.month()) + QLatin1Char('/') + two(d.day()) + QLatin1Char('/') + two(d.year()) +
           QLatin1Char(' ') + two(t.hour()) + QLatin1Char(':') + two(t.minute());
}

} // namespace platform
