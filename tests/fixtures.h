#pragma once
// Fixture files made by the tests themselves in a temporary folder.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <limits>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

class FixtureDir {
  public:
    // A file holding exactly these bytes.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
        return path;
    }
    // A sparse file of the given size: only the bytes written at `at` are not zero.
    QString sparseFile(const QString& name, std::int64_t size, std::int64_t at = -1,
                       const QByteArray& bytes = {}) {
        const QString path = dir_.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.resize(size);
            if (at >= 0) {
                f.seek(at);
                f.write(bytes);
            }
        }
        return path;
    }
    QString path(const QString& name) const { return dir_.filePath(name); }

  private:
    QTemporaryDir dir_;
};

// Bytes whose value at index i is i mod 256.
inline QByteArray countingBytes(int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>(i & 0xFF);
    return b;
}

// The names of the files in one folder that anything in this process or
// another opened since the watch began (the kernel's inotify), once for each
// opening; the folder's own openings, to list it, do not count.
class OpenWatch {
  public:
    explicit OpenWatch(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // Closes are watched too: the kernel merges identical events in a row,
        // so two openings of one file would otherwise count as one.
        if (fd_ >= 0 && ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(),
                                            IN_OPEN | IN_CLOSE_NOWRITE) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~OpenWatch() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    [[nodiscard]] bool watching() const { return fd_ >= 0; }
    [[nodiscard]] QStringList opened() {
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        while (fd_ >= 0 && (n = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len > 0 && (e->mask & IN_OPEN) && !(e->mask & IN_ISDIR))
                    opened_ << QFile::decodeName(e->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return opened_;
    }

  private:
    int fd_;
    QStringList opened_;
};
// A character device for a link to point at: "null" or "zero". Run as root, a
// program that wrongly replaced the node behind a link would replace the
// system's own /dev/null, so root gets a private node of the same kind in
// `folder` (empty when it cannot be made); others get the system's node,
// which they cannot replace.
inline QString linkableDevice(const QString& folder, const QString& name) {
    const QString system = QStringLiteral("/dev/") + name;
    if (::geteuid() != 0)
        return system;
    const QString own = folder + QLatin1Char('/') + name;
    const unsigned minor = name == QLatin1String("zero") ? 5 : 3;
    if (::mknod(QFile::encodeName(own).constData(), S_IFCHR | 0666, makedev(1, minor)) != 0)
        return {};
    return own;
}

// A file the kernel lists as a regular file but that no one can open for
// reading, not even root (a write-only kernel setting), or empty where there
// is none.
// A sparse file of the largest size a file can have, 2^63 - 1 bytes, with
// "END!" in its last four bytes, at `path`; its size is less where the file
// system holds no such file.
inline QString largestSparseFile(const QString& path) {
    QFile f(path);
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.resize(largest) &&
        f.seek(largest - 4))
        f.write("END!");
    return path;
}

inline QString writeOnlyKernelFile() {
    for (const char* path : {"/sys/bus/pci/rescan", "/sys/class/zram-control/hot_remove"}) {
        struct stat st {};
        if (::stat(path, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0444) == 0 &&
            !QFile(QString::fromLatin1(path)).open(QIODevice::ReadOnly))
            return QString::fromLatin1(path);
    }
    return {};
}
