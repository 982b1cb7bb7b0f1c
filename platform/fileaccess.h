#pragma once
#include <QDateTime>
#include <QFile>
#include <QString>
#include <cstdint>
#include <optional>

// File services: facts about a file by path and read-only reads at a byte
// position. The file is never written and never held open between calls.
namespace platform {

struct FileFacts {
    std::int64_t size = 0;
    QDateTime modified;
};

// Length and modification time of a regular file. Anything else (no such
// name, a directory, a device, a FIFO, a socket) gives nullopt and is never
// opened; *error then says why.
[[nodiscard]] std::optional<FileFacts> regularFileFacts(const QString& path, QString* error);

// What stands at a name that is not a regular file, for a message: "a named
// pipe (FIFO)", "a device", "a folder", "a socket", or for a link "a link to
// \"/dev/zero\", which is a device" and "a link to \"x\", which leads to no
// file". Empty when the name leads to a regular file, directly or through
// links, or when there is nothing at all by that name (a file may be made
// there). Only looks; opens nothing.
[[nodiscard]] QString describeIfNotRegular(const QString& path);

// Reads up to `length` bytes at the 0-based offset into `buffer`, opening and
// closing the file for this one read. Returns the number of bytes read (fewer
// at the end of the file), or -1 with *error set.
[[nodiscard]] std::int64_t readAt(const QString& path, std::int64_t offset, char* buffer,
                                  std::int64_t length, QString* error);

// The reason given when a file has fewer bytes than it had at its selection,
// written as the rest of a sentence like the system's own reasons.
inline const QString kShorterThanSelected =
    QStringLiteral("the file is shorter than when it was selected");

// An open read-only file for a run of many reads (a search). Closed by the destructor.
class ReadOnlyFile {
  public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    [[nodiscard]] bool open(const QString& path, QString* error);
    // As readAt, on the open file.
    [[nodiscard]] std::int64_t read(std::int64_t offset, char* buffer, std::int64_t length,
                                    QString* error);
    void close();
    [[nodiscard]] bool isOpen() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

// The two-digit year is kept on purpose: users know the stamp in this form.
// "mm/dd/yy hh:nn" in local time on the 24-hour clock, in every locale.
[[nodiscard]] QString formatStamp(const QDateTime& when);

} // namespace platform
