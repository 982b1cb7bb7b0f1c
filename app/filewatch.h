#pragma once
#include "engine/bytenumber.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>

namespace app {

// What a look at a file's name found: whether a regular file stands there,
// which one (device and inode), its size and its times in nanoseconds.
struct FileLook {
    bool present = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    engine::ByteNumber size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0; // the inode's change time: a write in place moves it too
    [[nodiscard]] std::int64_t modifiedSecs() const { return modifiedNs / 1'000'000'000; }
};

// How the file at a name differs from the one shown.
enum class FileChange {
    None,      // the same file, as it was
    Grew,      // the same file, longer
    Shrank,    // the same file, shorter
    Rewritten, // the same file and size, written since: its bytes may differ
    Replaced,  // another file stands at the name (renamed over, made anew, back after a delete)
    Deleted,   // no regular file stands at the name any more
};

// The change from the file shown (`shown`) to the one at its name now (`now`).
[[nodiscard]] FileChange classifyChange(const FileLook& shown, const FileLook& now);

// Looks at the name (its bytes as the system holds them) without opening
// it: present only for a regular file.
[[nodiscard]] FileLook lookAt(const QByteArray& name);

// Watches the shown file and reports each change to it. The system's notices
// (through QFileSystemWatcher, on the file and on its folder, so that a file
// made anew under the name is seen) come in bursts: they are folded into one
// look at the file after a short wait, a few a second at most. checkNow()
// looks at once, for the moments a change must be known first (the window
// activated, a page about to be read).
class FileWatch : public QObject {
    Q_OBJECT
  public:
    explicit FileWatch(QObject* parent = nullptr);

    // Watches the file at path (name: its bytes), taken to be as `shown` says.
    void watch(const QString& path, const QByteArray& name, const FileLook& shown);
    // Watches nothing.
    void stop();
    [[nodiscard]] bool watching() const { return !name_.isEmpty(); }
    // Looks at the file now and reports a change, if any, before returning.
    void checkNow();
    // Test hook: the wait that folds a burst of notices into one look.
    [[nodiscard]] int foldInterval() const { return fold_.interval(); }

  signals:
    // The file changed; `now` is how it is, and what later changes are
    // measured against.
    void changed(app::FileChange change, const app::FileLook& now);

  private:
    void noticed();
    void watchPaths();

    QFileSystemWatcher watcher_;
    QTimer fold_;
    QString path_;
    QString folder_;
    QByteArray name_;
    FileLook shown_;
    bool written_ = false; // the system told of a write to the file since the last look
};

} // namespace app
