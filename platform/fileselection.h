#pragma once
#include "engine/byte_source.h"
#include "engine/bytenumber.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

// The rules of opening a file for browsing and of reading one of its pages,
// as plain functions: they return what was read or the message that says why
// not, and leave showing either to the window.
namespace platform {

// A file that passed every check of a selection, with its first bytes read.
struct CheckedFile {
    QString path;
    // The file's name as encoded once at the selection: every later read of
    // the file (pages, the search) opens it through this source.
    std::shared_ptr<const engine::ByteSource> source;
    engine::ByteNumber size = 0;
    QString stamp;         // the modification time, "mm/dd/yy hh:nn"
    QByteArray firstBytes; // the file's first min(size, firstLength) bytes
};

struct FileCheck {
    std::optional<CheckedFile> file;
    // For a refused file: what to tell the user, or empty when the refusal is
    // silent (no name, no such file, neither a regular file nor a block device).
    QString message;
    // For a refused file: why, as a sentence's start for a message after the
    // name ("No such file or directory", "Is a folder, not a regular file").
    QString reason;
};

// Checks `path` as a file selection does, in this order: it names a regular
// file (of any size) or a block device (read as a file of the size it gives),
// and its first `firstLength` bytes (fewer for a shorter file) can be read;
// one that cannot be read is refused with the read-failure message. Nothing
// is opened but a regular file or a block device, and that only for reading.
[[nodiscard]] FileCheck checkFileForBrowsing(const QString& path, int firstLength);

struct PageRead {
    std::optional<QByteArray> bytes;
    QString message; // why the page could not be read, when bytes is empty
};

// The bytes of the page that starts at byte number pageStart (counted from 1)
// of the file at path, read from its source, which had fileSize bytes when
// it was selected: pageSize bytes, or fewer on the last page. A file that is
// gone or has shrunk since gives the message instead, naming the file and
// the reason.
[[nodiscard]] PageRead readPage(const engine::ByteSource& source, const QString& path,
                                engine::ByteNumber pageStart, engine::ByteNumber fileSize,
                                int pageSize);

} // namespace platform
