#include "app/filewatch.h"

#include <QFileInfo>
#include <sys/stat.h>
#include <utility>

namespace app {

namespace {

// A burst of notices is looked at once, this long after its first: four
// looks a second at most, and a change on screen well within a second.
constexpr int kFoldMs = 250;

std::int64_t nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

} // namespace

FileChange classifyChange(const FileLook& shown, const FileLook& now) {
    if (!now.present)
        return shown.present ? FileChange::Deleted : FileChange::None;
    if (!shown.present || now.device != shown.device || now.inode != shown.inode)
        return FileChange::Replaced;
    if (now.size > shown.size)
        return FileChange::Grew;
    if (now.size < shown.size)
        return FileChange::Shrank;
    if (now.modifiedNs != shown.modifiedNs || now.changedNs != shown.changedNs)
        return FileChange::Rewritten;
    return FileChange::None;
}

FileLook lookAt(const QByteArray& name) {
    struct stat st {};
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    FileLook look;
    look.present = true;
    look.device = static_cast<std::uint64_t>(st.st_dev);
    look.inode = static_cast<std::uint64_t>(st.st_ino);
    look.size = static_cast<engine::ByteNumber>(st.st_size);
    look.modifiedNs = nanoseconds(st.st_mtim);
    look.changedNs = nanoseconds(st.st_ctim);
    return look;
}

FileWatch::FileWatch(QObject* parent) : QObject(parent) {
    fold_.setSingleShot(true);
    fold_.setInterval(kFoldMs);
    connect(&fold_, &QTimer::timeout, this, &FileWatch::checkNow);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
        written_ = true;
        noticed();
    });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FileWatch::noticed);
}

void FileWatch::watch(const QString& path, const QByteArray& name, const FileLook& shown) {
    stop();
    path_ = path;
    folder_ = QFileInfo(path).absolutePath();
    name_ = name;
    shown_ = shown;
    watchPaths();
}

void FileWatch::stop() {
    fold_.stop();
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    path_.clear();
    folder_.clear();
    name_.clear();
    shown_ = {};
    written_ = false;
}

void FileWatch::watchPaths() {
    // The system watches a file by its inode: one that took the name is
    // watched anew, and the folder tells of a file made under the name.
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (shown_.present)
        watcher_.addPath(path_);
    if (watcher_.directories().isEmpty() && !folder_.isEmpty())
        watcher_.addPath(folder_);
}

void FileWatch::noticed() {
    if (watching() && !fold_.isActive())
        fold_.start();
}

void FileWatch::checkNow() {
    fold_.stop();
    if (!watching())
        return;
    // A watch of a file that went is dropped by Qt when the system says so,
    // which may come after the file that took the name was watched: the
    // name is watched again whenever it is missing from the list.
    if (shown_.present && !watcher_.files().contains(path_))
        watcher_.addPath(path_);
    const FileLook now = lookAt(name_);
    FileChange change = classifyChange(shown_, now);
    // Times move in ticks of the system's clock: a write in the tick of the
    // last look leaves size and times as they were, but the system said the
    // file was written.
    if (change == FileChange::None && std::exchange(written_, false))
        change = FileChange::Rewritten;
    written_ = false;
    if (change == FileChange::None)
        return;
    const bool otherFile = change == FileChange::Replaced || change == FileChange::Deleted;
    shown_ = now;
    if (otherFile)
        watchPaths();
    emit changed(change, now);
}

} // namespace app
